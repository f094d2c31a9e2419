// Firmware loading of a Travix drive: the drive put into its firmware-load mode, a stand-in for
// the maker's utility started on the copy, the port taken back and the copy removed.
#include "ControllerFlash.h"
#include "DriveFixture.h"
#include "HoldingTheLink.h"
#include "DriveFlash.h"
#include "DriveObjects.h"
#include "ProgramFolderFor.h"
#include "RecordingTransferWindows.h"
#include "ProfileFile.h"
#include "TransferJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

class FlashScreensForTest : public FlashScreens {
public:
    bool warning = true;
    QString file;
    QStringList filters;
    RecordingFlashProgress bar;

    bool showFlashWarning(bool) override { return warning; }
    QString askFirmwareFile(const QString&, const QString& filter, const QString&) override
    {
        filters << filter;
        return file;
    }
    FlashProgress& flashProgress() override { return bar; }
    void setStatusText(const QString&) override {}
};

// The boxes of the fixture, each noted with the clock's time when it came up.
class TimedPrompts : public Prompts {
public:
    TimedPrompts(Prompts& inner, const Clock& clock) : inner_(inner), clock_(clock) {}
    using Prompts::ask;
    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override
    {
        at.push_back(clock_.Now());
        return inner_.ask(title, text, icon, buttons);
    }
    std::vector<std::chrono::steady_clock::time_point> at;

private:
    Prompts& inner_;
    const Clock& clock_;
};

class DriveFlash : public HoldingTheLink<DriveFixture> {
protected:
    void SetUp() override
    {
        HoldingTheLink<DriveFixture>::SetUp();
        folder = std::make_unique<ProgramFolderFor>(dir.path());
        state.project.ControllerType = "Travix";
        state.link.BaudRate = "19200";
        hex = dir.filePath("firmware.hex");
        QFile f(hex);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(":00000001FF\r\n");
        screens.file = hex;
    }

    // The stand-in: notes its folder and arguments, and that it found the copy; `more` runs after.
    void InstallUtility(const QString& name, const QByteArray& more = {})
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n[ -f Travix.hex ] && copy=yes\necho \"$PWD $* $copy\" > utility.log\n" + more);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    QString UtilityLog() const
    {
        QFile f(dir.filePath("utility.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const RecordedPrompt& p : prompts.shown)
            texts << p.text;
        return texts;
    }

    std::unique_ptr<ProgramFolderFor> folder;
    FlashScreensForTest screens;
    QString hex;
};

}  // namespace

TEST_F(DriveFlash, TheUtilityLoadsACopyAndThePortComesBack)
{
    auto& drive = AddDrive();
    InstallUtility("rmh37kd1");
    FlashTravixFirmware(*link, screens);

    EXPECT_EQ(UtilityLog(), QDir(dir.path()).canonicalPath() + " Travix.hex yes");
    EXPECT_FALSE(QFile::exists(dir.filePath("Travix.hex")));
    EXPECT_EQ(screens.filters, QStringList{"Hex Files (*.hex)"});
    EXPECT_EQ(Texts().size(), 1);  // the first warning only
    EXPECT_TRUE(link->IsOpen());
    WaitUntilUnitQuiet();
    const auto requests = drive.Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].Object, drive_object::SpecialFunction);
    EXPECT_EQ(drive.Value(drive_object::SpecialFunction), special_function::FirmwareLoadMode);
    EXPECT_EQ(requests.back().Raw, QByteArray(2, '\0'));  // the closing empty packet
    // It goes at the utility's speed, though the exchange started its port again for it.
    const std::vector<sim::PtyUnit::Chunk> chunks = drive.ReceivedChunks();
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.back().speed, 38400);
    EXPECT_EQ(chunks.front().speed, 19200);
}

// A port another exchange left open (a test of Comm Port Setup on port 2) is nobody's setting:
// the load's check of the drive and its load mode both go to the user's drive on port 1.
TEST_F(DriveFlash, ThePortAnotherExchangeLeftOpenGetsNothingOfTheLoad)
{
    auto& drive = AddDrive();
    sim::DriveSim other(1);
    ASSERT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port2"),
                                   other.SlavePath()));
    other.Start();
    ExchangeLink(state).CommPortNumber = 2;
    ASSERT_TRUE(link->OpenCommPort());
    state.comm.HeldSettings.reset();
    ASSERT_EQ(link->OpenPortNumber(), 2);

    InstallUtility("rmh37kd1");
    FlashTravixFirmware(*link, screens);
    WaitUntilUnitQuiet();
    EXPECT_EQ(drive.Value(drive_object::SpecialFunction), special_function::FirmwareLoadMode);
    EXPECT_TRUE(other.Requests().empty());
    EXPECT_EQ(UtilityLog(), QDir(dir.path()).canonicalPath() + " Travix.hex yes");
}

TEST_F(DriveFlash, TheFoldersOwnCopyChosenIsLoadedAsItIsAndKept)
{
    InstallUtility("rmh37kd1");
    const QByteArray firmware = ":020000040000FA\r\n:00000001FF\r\n";
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // The same file, named as a file dialog may name it.
    for (const QString& name : {dir.filePath("Travix.hex"), dir.path() + "/sub/../Travix.hex"}) {
        SCOPED_TRACE(name.toStdString());
        {
            QFile f(dir.filePath("Travix.hex"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(firmware);
        }
        QFile::remove(dir.filePath("utility.log"));
        prompts.shown.clear();
        link->CloseCommPort();
        auto& drive = AddDrive();  // a drive not yet in its firmware-load mode
        screens.file = name;
        FlashTravixFirmware(*link, screens);

        // The first warning only: no "Download flash error.".
        EXPECT_EQ(Texts().size(), 1) << Texts().join(" | ").toStdString();
        EXPECT_EQ(UtilityLog(), QDir(dir.path()).canonicalPath() + " Travix.hex yes");
        QFile kept(dir.filePath("Travix.hex"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), firmware);
        WaitUntilUnitQuiet();
        EXPECT_EQ(drive.Value(drive_object::SpecialFunction), special_function::FirmwareLoadMode);
        EXPECT_EQ(drive.Requests().back().Raw, QByteArray(2, '\0'));  // the load ran to its end
    }
}

TEST_F(DriveFlash, WhatStopsTheLoadBeforeTheDriveIsTouched)
{
    auto& drive = AddDrive();
    InstallUtility("rmh37kd2");  // the utility of port 2 only
    const struct {
        int port;
        QString message;
    } cases[] = {
        {3, "The Travix firmware download utility can only support comm port 1 and 2."},
        {1, "The Travix firmware download utility " + dir.filePath("rmh37kd1") + " was not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        prompts.shown.clear();
        drive.ClearRequests();
        ASSERT_TRUE(link->OpenCommPort());
        // The drive is the one the user's port names.
        ASSERT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"),
                                       QStringLiteral("Port%1").arg(c.port), drive.SlavePath()));
        state.link.CommPortNumber = c.port;
        FlashTravixFirmware(*link, screens);
        state.link.CommPortNumber = 1;
        EXPECT_EQ(Texts().last(), c.message);
        EXPECT_FALSE(QFile::exists(dir.filePath("Travix.hex")));
        WaitUntilUnitQuiet();
        for (const sim::SimRequest& r : drive.Requests())
            EXPECT_TRUE(r.Read);
    }
}

TEST_F(DriveFlash, AKeypadOnTheLineIsRefused)
{
    AddKeypad();
    InstallUtility("rmh37kd1");
    FlashTravixFirmware(*link, screens);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Wrong Target");
    EXPECT_EQ(prompts.shown[0].text, "Kinvora is currently connected to a Keypad");
    EXPECT_TRUE(UtilityLog().isEmpty());
}

TEST_F(DriveFlash, TheWarningWindowsKeyChordsAreOffAndItsCancelStops)
{
    AddDrive();
    InstallUtility("rmh37kd1");
    screens.warning = false;
    FlashTravixFirmware(*link, screens);
    EXPECT_TRUE(screens.filters.isEmpty());
    EXPECT_TRUE(UtilityLog().isEmpty());
}

TEST_F(DriveFlash, APortThatDoesNotComeBackMayBeGivenUp)
{
    auto& drive = AddDrive();
    // The stand-in leaves the port unusable: port 1 now names a device that is not there.
    InstallUtility("rmh37kd1", "sed -i 's|^Port1=.*|Port1=/dev/kel-no-such-device|' kinvora.ini\n");
    prompts.plan(PromptAnswer::Ok);      // the first warning
    prompts.plan(PromptAnswer::Cancel);  // the port does not open again
    FlashTravixFirmware(*link, screens);

    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Kinvora cannot open comm port 1 again after the firmware download.");
    EXPECT_EQ(prompts.shown[1].buttons, PromptButtons::RetryCancel);
    EXPECT_FALSE(link->IsOpen());
    EXPECT_FALSE(QFile::exists(dir.filePath("Travix.hex")));
    WaitUntilUnitQuiet();
    EXPECT_NE(drive.Requests().back().Raw, QByteArray(2, '\0'));  // no closing packet
}

// The utility stays up after its load, as the maker's does. Once a command wants the port back (a
// request waits for the link), the question comes at once, not after the utility's ten minutes;
// Cancel ends the utility and the load goes on to its end.
TEST_F(DriveFlash, APortWantedBackAsksAtOnceWhetherToEndTheUtility)
{
    auto& drive = AddDrive();
    InstallUtility("rmh37kd1", "exec sleep 60\n");
    TimedPrompts timed(prompts, clock);
    state.setPrompts(&timed);
    std::optional<std::chrono::steady_clock::time_point> wanted;
    const auto portWanted = [&] {
        if (!wanted) {
            // Time stands while the utility starts: a quiet moment must not pass for ten minutes.
            clock.SetAutoAdvance(false);
            // The user asks for something once the utility is under way.
            if (!UtilityLog().isEmpty()) {
                wanted = clock.Now();
                clock.SetAutoAdvance(true);
            }
        }
        return wanted.has_value();
    };
    prompts.plan(PromptAnswer::Ok);      // the first warning
    prompts.plan(PromptAnswer::Cancel);  // end the utility
    QElapsedTimer real;
    real.start();
    FlashTravixFirmware(*link, screens, portWanted);
    state.setPrompts(&prompts);

    ASSERT_EQ(Texts().size(), 2) << Texts().join(" | ").toStdString();
    EXPECT_EQ(
        Texts()[1],
        "The Travix firmware download utility is still running. Select Retry to wait for it, or Cancel to end it.");
    // Asked within moments of the start, not at the utility's ten minutes.
    ASSERT_EQ(timed.at.size(), 2u);
    EXPECT_LT(timed.at[1] - timed.at[0], std::chrono::seconds(30));
    ASSERT_TRUE(wanted.has_value());
    EXPECT_LT(timed.at[1] - *wanted, std::chrono::seconds(1));
    EXPECT_LT(real.elapsed(), 20000);  // the utility's own minute was not waited for
    EXPECT_TRUE(link->IsOpen());
    EXPECT_FALSE(QFile::exists(dir.filePath("Travix.hex")));
    WaitUntilUnitQuiet();
    EXPECT_EQ(drive.Requests().back().Raw, QByteArray(2, '\0'));  // the closing empty packet
}
