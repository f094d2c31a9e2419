#pragma once
// Steps of the tests that start a motor from a drive window and then change or lose the link:
// the main window at its size, the motions by their buttons, Comm Port Setup's changes, and what
// the drive was sent.
#include "JogWindow.h"
#include "MainWindowFixture.h"
#include "ProfileFile.h"
#include "ProjectFileName.h"
#include "RunMoveWindow.h"
#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace kel::test {

// A motor started and stopped in a window opened from the menus.
struct WindowMotion {
    const char* name;
    std::function<QWidget*()> open;
    std::function<void(QWidget&)> start;
    std::function<void(QWidget&)> stop;
    // It runs only while its button is held: a box or dialog coming up ends the press and stops
    // it, and the release that comes later sends nothing more.
    bool whileHeld = false;
};

// What the program wrote to the drive, in order.
inline std::vector<sim::SimRequest> Writes(const sim::DriveSim& drive)
{
    std::vector<sim::SimRequest> writes;
    for (const sim::SimRequest& r : drive.Requests())
        if (!r.Read)
            writes.push_back(r);
    return writes;
}

class DriveMotionFixture : public MainWindowFixture {
protected:
    // A sent Travix - Orvane project at unit 1, and its drive with the project's setup.
    sim::DriveSim& SentOrvaneProjectAndItsDrive()
    {
        state.project.ControllerType = "Travix - Orvane";
        state.link.UnitAddress = "1";
        SetNotDownloadedMark(state, false);
        sim::DriveSim& drive = AddDrive(1);
        LoadDrive(drive, state.drive.setup);
        return drive;
    }

    // The main window of a sent Travix - Orvane project on its drive, resolution 10000: where the
    // walks that start a motor and then lose or change the link begin.
    void ShowSentOrvaneProject()
    {
        state.drive.setup.StepResolution = 10000;
        drive = &SentOrvaneProjectAndItsDrive();
        ShowWindow();
    }

    // A second drive, unit 1 as well, named as port 2.
    sim::DriveSim& AddDriveOnPort2()
    {
        second = std::make_unique<sim::DriveSim>(1);
        EXPECT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port2"),
                                       second->SlavePath()));
        second->Start();
        LoadDrive(*second, state.drive.setup);
        return *second;
    }

    // Run > Stored Move, the move's button, then Stop Move.
    WindowMotion StoredMove(const char* runButton)
    {
        return {"stored move",
                [this]() -> QWidget* {
                    Trigger("mnuProgram");
                    return Sub<RunMoveWindow>();
                },
                [runButton](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>(runButton), Qt::LeftButton); },
                [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdStopMove"), Qt::LeftButton); }};
    }

    // Run > Jog, a direction button held, then released.
    WindowMotion Jog()
    {
        return {"jog",
                [this]() -> QWidget* {
                    Trigger("mnuJog");
                    return Sub<JogWindow>();
                },
                [](QWidget& w) { QTest::mousePress(w.findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton); },
                [](QWidget& w) { QTest::mouseRelease(w.findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton); },
                true};
    }

    // Communications > Setup Comm Port: unit 5, then OK.
    void CommPortSetupToUnit5()
    {
        WhenModalShows([](QWidget& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("UnitNumText"));
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("5"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton);
        });
        Trigger("mnuComSetup");
    }

    // Communications > Change Unit Number: the drive from 1 to 5, then Close.
    void ChangeUnitNumberTo5()
    {
        WhenModalShows([](QWidget& dialog) {
            auto* to = dialog.findChild<QLineEdit*>(QStringLiteral("NewUnitNum"));
            to->setFocus(Qt::MouseFocusReason);
            to->selectAll();
            QTest::keyClicks(to, QStringLiteral("5"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK0")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        Trigger("mnuChangeUnitNum");
    }

    // Communications > Setup Comm Port: "Comm 2", then OK.
    void CommPortSetupToComm2()
    {
        WhenModalShows([](QWidget& dialog) {
            QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("rbComm1")), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton);
        });
        Trigger("mnuComSetup");
    }

    sim::DriveSim* drive = nullptr;
    std::unique_ptr<sim::DriveSim> second;
};

}  // namespace kel::test
