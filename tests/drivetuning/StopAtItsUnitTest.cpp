// A motor started from a window is stopped at the unit it was started at: a unit number changed in
// Comm Port Setup while it may run first stops it there, and the window's own stop pressed later
// goes there too. Driven through the main window on a simulated drive; the unit byte of every
// packet is read at the drive.
#include "DriveFixture.h"
#include "JogWindow.h"
#include "MainWindow.h"
#include "ProjectFileName.h"
#include "RunMoveWindow.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace kel::test {
namespace {

class StopAtItsUnit : public DriveFixture {
protected:
    void TearDown() override
    {
        window.reset();
        DriveFixture::TearDown();
    }

    void Open()
    {
        state.project.ControllerType = "Travix - Orvane";
        SetNotDownloadedMark(state, false);
        window = std::make_unique<MainWindow>(state, MainWindow::Options{false});
        window->attachLink(*link);
        link->SetWindows(&windows);
        window->updateMenu();
        window->show();
    }

    void Trigger(const char* item)
    {
        QAction* a = window->findAction(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    QWidget* OpenChild(const char* item)
    {
        Trigger(item);
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (qobject_cast<RunMoveWindow*>(sub->widget()) || qobject_cast<JogWindow*>(sub->widget()))
                return sub->widget();
        return nullptr;
    }

    // Communications > Setup Comm Port: another unit number, then OK.
    void CommPortSetupWithUnit(const QString& unit)
    {
        WhenModalShows([unit](QWidget& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("UnitNumText"));
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QTest::keyClicks(field, unit);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ComOK")), Qt::LeftButton);
        });
        Trigger("mnuComSetup");
    }

    std::unique_ptr<MainWindow> window;
};

// What the program wrote to the drive, in order.
std::vector<sim::SimRequest> Writes(const sim::DriveSim& drive)
{
    std::vector<sim::SimRequest> writes;
    for (const sim::SimRequest& r : drive.Requests())
        if (!r.Read)
            writes.push_back(r);
    return writes;
}

bool IsStop(const sim::SimRequest& r)
{
    return !r.Read && r.Object == 31 && r.Value == QByteArray(4, '\0');
}

TEST_F(StopAtItsUnit, AUnitChangedWhileAMotorMayRunStopsItThereFirst)
{
    const struct Case {
        const char* menu;
        std::function<void(QWidget&)> start;
        std::function<void(QWidget&)> stop;
        int startObject;
    } cases[] = {
        {"mnuProgram", [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdRunMove2"), Qt::LeftButton); },
         [](QWidget& w) { QTest::mouseClick(w.findChild<QPushButton*>("cmdStopMove"), Qt::LeftButton); }, 75},
        {"mnuJog", [](QWidget& w) { QTest::mousePress(w.findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton); },
         [](QWidget& w) { QTest::mouseRelease(w.findChild<QPushButton*>("cmdJogDir1"), Qt::LeftButton); }, 31},
    };
    auto& drive = AddDrive(1);
    LoadDrive(drive, state.drive.setup);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        state.link.UnitAddress = "1";
        Open();
        QWidget* w = OpenChild(c.menu);
        ASSERT_NE(w, nullptr);
        drive.ClearRequests();
        c.start(*w);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto requests = drive.Requests();
                return std::any_of(requests.begin(), requests.end(),
                                   [&](const sim::SimRequest& r) { return !r.Read && r.Object == c.startObject; });
            },
            3000));
        drive.ClearRequests();

        CommPortSetupWithUnit("5");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.UnitAddress == "5"; }, 3000));
        // A jog's stop is not answered: it is heard a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 1000));
        const auto atChange = Writes(drive);
        ASSERT_FALSE(atChange.empty());
        EXPECT_TRUE(IsStop(atChange.front()));
        EXPECT_EQ(atChange.front().Unit, 1);

        drive.ClearRequests();
        c.stop(*w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Writes(drive).empty(); }, 3000));
        for (const sim::SimRequest& r : Writes(drive)) {
            EXPECT_TRUE(IsStop(r)) << r.Object;
            EXPECT_EQ(r.Unit, 1);
        }
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        window.reset();
    }
}

}  // namespace
}  // namespace kel::test
