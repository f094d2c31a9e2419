// File > Open while the drive axis window is open: the window closes (its Cancel runs) before the
// new project's defaults are applied, so what the file does not name comes from the defaults, as
// it does when no window was open. Checked by what Send All then writes to the simulated drive.
#include "DriveObjects.h"
#include "MainWindowFixture.h"

#include <QFile>

using namespace kel;
using namespace kel::test;

namespace {

class OpenOverOpenWindows : public MainWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // File B names both damping gains but not whether anti-resonance is on.
        QFile in(QStringLiteral(KEL_TEST_DATA_DIR "/travix_new_project.kel"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("(30,30)Anti-Resonance GainA - 0\r\n", "(30,30)Anti-Resonance GainA - 1000\r\n");
        text.replace("(30,83)Anti-Resonance GainB - 0.0\r\n", "(30,83)Anti-Resonance GainB - 2.5\r\n");
        ASSERT_TRUE(text.contains("GainA - 1000") && text.contains("GainB - 2.5"));
        QFile out(fileB);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    // The project before Open has anti-resonance off; with `axisOpen` its axis window stays open
    // while File > Open reads file B. Then Send All: the bytes written for object 30.
    QByteArray OpenBThenSendAll(bool axisOpen)
    {
        sim::DriveSim& drive = AddDrive();
        DriveSetup& s = state.drive.setup;
        s.AntiResEnabled = 0;
        s.AntiResGainA = 0;
        s.AntiResGainB = 0;
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->openFileDialog = [this] { return fileB; };
        window->resize(1000, 700);
        window->show();
        window->updateMenu();
        if (axisOpen) {
            Trigger("mnuAxis");
            EXPECT_NE(Sub<DriveAxisSetupWindow>(), nullptr);
        }
        state.project.ProjectModified = false;
        Trigger("mnuFileItem1");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Sub<DriveAxisSetupWindow>(), nullptr);
        EXPECT_EQ(state.project.ProjectFileName, fileB);
        drive.ClearRequests();
        prompts.shown.clear();
        Trigger("mnuSendAll");
        EXPECT_FALSE(prompts.shown.empty());
        if (!prompts.shown.empty()) {
            EXPECT_EQ(prompts.shown.back().text, "Download finished successfully");
        }
        QByteArray sent;
        for (const sim::SimRequest& r : drive.Requests())
            if (!r.Read && r.Object == 30)
                sent = r.Raw;
        return sent;
    }

    QString fileB = dir.filePath(QStringLiteral("b.kel"));
};

}  // namespace

// The same bytes whether the axis window was open (true) or closed (false) during Open.
TEST_P(OpenOverOpenWindows, TheAxisWindowsCancelDoesNotOutliveTheNewProjectsDefaults)
{
    EXPECT_EQ(OpenBThenSendAll(GetParam()).toHex(' '), QByteArray("01 1e e8 03 02 00 00 40 4c 01"));
}

INSTANTIATE_TEST_SUITE_P(AxisWindow, OpenOverOpenWindows, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Open" : "Closed"); });
