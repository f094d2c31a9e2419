// Axis Setup open while Communications > Retrieve All replaces the project: the window reloads on
// its Motor page and takes the user's keys at once, Ctrl+F4 closes it, and since nothing was
// edited after the retrieve, its Cancel leaves the caption without the not-downloaded mark. Driven
// through the menus by keys, the boxes on screen and answered as a user answers them.
#include "DriveAxisSetupWindow.h"
#include "MainWindowFixture.h"
#include "MenuRoutes.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectBaseline.h"
#include "QtPrompts.h"
#include "TabWidgetPages.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace kel::test {
namespace {

class RetrieveUnderAxisSetup : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state.project.ControllerType = "Travix";
        state.link.UnitAddress = "1";
        // A new project as the wizard leaves it: no motor chosen yet.
        ASSERT_TRUE(OpenProjectFile(state, QStringLiteral(KEL_TEST_DATA_DIR "/travix_new_project.kel")));
        drive = &AddDrive(1);
        LoadDrive(*drive, state.drive.setup);
        SetNotDownloadedMark(state, false);
    }

    void TearDown() override
    {
        state.setPrompts(&prompts);
        MainWindowFixture::TearDown();
        screen.reset();
    }

    // Answers the boxes as they come: No to saving first, Yes or OK to the rest.
    void AnswerBoxes()
    {
        boxes.setInterval(10);
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            told << box->text();
            const bool save = box->text().startsWith(QStringLiteral("Do you want to save"));
            QAbstractButton* answer = box->button(save ? QMessageBox::No : QMessageBox::Yes);
            if (!answer)
                answer = box->button(QMessageBox::Ok);
            ASSERT_NE(answer, nullptr) << box->text().toStdString();
            QTest::mouseClick(answer, Qt::LeftButton);
        });
        boxes.start();
    }

    sim::DriveSim* drive = nullptr;
    std::unique_ptr<QtPrompts> screen;
    QTimer boxes;
    QStringList told;
};

TEST_F(RetrieveUnderAxisSetup, TheWindowTakesKeysAtOnceAndCtrlF4ClosesItUnmarked)
{
    ShowWindowActive();
    screen = std::make_unique<QtPrompts>(window.get());
    state.setPrompts(screen.get());
    AnswerBoxes();

    // The project sent: Communications > Send All.
    Trigger("mnuSendAll");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy && !QApplication::activeModalWidget(); }, 10000));
    ActivationBackAfterDialog(*window);
    ASSERT_FALSE(HasNotDownloadedMark(state)) << told.join(" | ").toStdString();

    for (const MenuRoute route : {MenuRoute::AltThenLetter, MenuRoute::Mouse}) {
        SCOPED_TRACE(Name(route));
        // Setup > Axis; the user types into Jog-High on the Command page.
        Trigger("mnuAxis");
        const QPointer<DriveAxisSetupWindow> axis = Sub<DriveAxisSetupWindow>();
        ASSERT_TRUE(axis);
        auto* jogHigh = axis->findChild<QLineEdit*>(QStringLiteral("txtJogHigh"));
        ASSERT_NE(jogHigh, nullptr);
        ShowPageOf(*jogHigh);
        QTest::mouseClick(jogHigh, Qt::LeftButton);
        ASSERT_EQ(KeyTarget(), jogHigh);
        QTest::keyClick(KeyTarget(), Qt::Key_End);
        QTest::keyClick(KeyTarget(), Qt::Key_5);

        // Communications > Retrieve All from the field (by keys, Alt alone first: Alt+C is the
        // window's own Cancel).
        ChooseFromMenu(route, Qt::Key_C, Qt::Key_R, *window->findAction(QStringLiteral("mnuRetrieveAll")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.comm.CommBusy && !QApplication::activeModalWidget(); }, 10000));
        ActivationBackAfterDialog(*window);
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->tabs().currentIndex(), axis_page::Motor);

        // The keys reach the fields of the page shown: the focus is in one, and Tab moves it on.
        for (int key = 0; key < 2; ++key) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(focus->isVisible() && axis->tabs().currentWidget()->isAncestorOf(focus))
                << focus->metaObject()->className() << " " << focus->objectName().toStdString();
            if (key == 0)
                QTest::keyClick(focus, Qt::Key_Tab);
        }
        // The typed 5 is the user's; the reload itself changed nothing the drive holds.
        QTest::qWait(400);

        // Ctrl+F4 closes the window as its close box does (its Cancel), which puts back the values
        // the drive holds: nothing differs from what the retrieve left, so no mark.
        QTest::keyClick(KeyTarget(), Qt::Key_F4, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return axis.isNull(); }, 2000));
        QTest::qWait(400);  // the caption's look after the focus moved
        EXPECT_FALSE(HasNotDownloadedMark(state));
        EXPECT_FALSE(window->windowTitle().contains(u'*')) << window->windowTitle().toStdString();
    }

    // With a difference the mark comes: opening Setup > Axis makes none, a change there kept by
    // its OK does, which the drive does not hold.
    Trigger("mnuAxis");
    const QPointer<DriveAxisSetupWindow> axis = Sub<DriveAxisSetupWindow>();
    ASSERT_TRUE(axis);
    EXPECT_EQ(ProjectUnitContent(state), state.project.UnitContent);
    auto* direction = axis->findChild<QPushButton*>(QStringLiteral("cmdDirection0"));
    ASSERT_NE(direction, nullptr);
    ShowPageOf(*direction);
    QTest::mouseClick(direction, Qt::LeftButton);
    const bool differs = ProjectUnitContent(state) != state.project.UnitContent;
    QTest::mouseClick(axis->findChild<QPushButton*>(QStringLiteral("AxisMnuOK")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return axis.isNull(); }, 2000));
    QTest::qWait(400);
    EXPECT_TRUE(differs);
    EXPECT_EQ(HasNotDownloadedMark(state), differs);
}

}  // namespace
}  // namespace kel::test
