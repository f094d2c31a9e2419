// A velocity written by number in the Direct Parameter window runs the motor as a jog does: a
// unit change first stops it at the unit it went to, and the program's end stops it. Driven
// through the main window; the unit byte of every packet is read at the simulated drive.
#include "DirectParameterWindow.h"
#include "DriveStatusWindow.h"
#include "DriveMotionSteps.h"
#include "ProgramFolderFor.h"
#include "ProjectFileName.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

namespace kel::test {
namespace {

class DirectVelocityMotion : public DriveMotionFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        drive = &SentOrvaneProjectAndItsDrive();
    }

    // View > Position, then Shift+Alt+D in the status window.
    DirectParameterWindow* OpenDirectParameters()
    {
        Trigger("mnuViewPosition");
        auto* status = Sub<DriveStatusWindow>();
        if (!status)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !status->startupTimer()->isActive(); }, 2000));
        status->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
        return Sub<DirectParameterWindow>();
    }

    // Object 31, two words, "2,0", then Send.
    static void SendVelocity(DirectParameterWindow& w)
    {
        const char* texts[] = {"31", "2", "2,0"};
        for (int i = 0; i < 3; ++i) {
            auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtSVar%1").arg(i));
            box->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(box, QString::fromLatin1(texts[i]));
        }
        QTest::mouseClick(w.findChild<QPushButton*>("cmdSVar0"), Qt::LeftButton);
    }

    std::vector<sim::SimRequest> Writes() const { return test::Writes(*drive); }

    ProgramFolderFor programFolder{QStringLiteral(KEL_PROGRAM_DATA_DIR)};
};

TEST_F(DirectVelocityMotion, ItsStopGoesToItsUnitBeforeAUnitChangeAndAtTheProgramsEnd)
{
    const QByteArray velocity = Bytes({2, 0, 0, 0});
    const QByteArray zero(4, '\0');
    const struct {
        const char* name;
        std::function<void()> act;
    } endings[] = {
        {"unit changed in Comm Port Setup",
         [this] {
             CommPortSetupToUnit5();
             ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.UnitAddress == "5"; }, 3000));
         }},
        {"program closed",
         [this] {
             state.project.ProjectModified = false;
             window->close();
             EXPECT_FALSE(window->isVisible());
         }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        state.link.UnitAddress = "1";
        ShowWindow();
        QPointer<DirectParameterWindow> direct = OpenDirectParameters();
        ASSERT_TRUE(direct);
        drive->ClearRequests();
        SendVelocity(*direct);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto w = Writes();
                return !w.empty() && w.back().Object == 31 && w.back().Value == velocity;
            },
            3000));
        drive->ClearRequests();
        prompts.shown.clear();

        ending.act();
        // Not acknowledged: the stop is heard a moment later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes().empty(); }, 2000));
        const sim::SimRequest first = Writes().front();
        EXPECT_EQ(first.Object, 31);
        EXPECT_EQ(first.Value, zero);
        EXPECT_EQ(first.Unit, 1);
        QTest::qWait(50);
        for (const RecordedPrompt& p : prompts.shown)
            ADD_FAILURE() << p.text.toStdString();
        prompts.shown.clear();
        window.reset();
    }
}

// A window's first exchange, read or write, makes its unit: Direct Parameter's Send before any
// Retrieve, then "Comm 2" chosen in Comm Port Setup: its later Send and its closing stop go to the
// drive it wrote to, never to the one on the port the user chose since.
TEST_F(DirectVelocityMotion, AFirstSendMakesTheWindowsUnitForItsLaterSendsAndItsStop)
{
    const QByteArray velocity = Bytes({2, 0, 0, 0});
    const QByteArray zero(4, '\0');
    sim::DriveSim& other = AddDriveOnPort2();
    ShowWindow();
    QPointer<DirectParameterWindow> direct = OpenDirectParameters();
    ASSERT_TRUE(direct);
    SendVelocity(*direct);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes().empty() && Writes().back().Value == velocity; }, 3000));
    CommPortSetupToComm2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.link.CommPortNumber == 2 && !state.comm.CommBusy; }, 3000));
    drive->ClearRequests();
    other.ClearRequests();

    QTest::mouseClick(direct->findChild<QPushButton*>("cmdSVar0"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes().empty() && Writes().back().Value == velocity; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy; }, 3000));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(direct->findChild<QLineEdit*>(QStringLiteral("txtSVar0")), Qt::LeftButton);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !direct; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Writes().empty() && Writes().back().Value == zero; }, 3000));
    QTest::qWait(50);
    EXPECT_TRUE(test::Writes(other).empty());
    EXPECT_TRUE(other.Requests().empty());
}

}  // namespace
}  // namespace kel::test
