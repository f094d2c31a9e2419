// The stored move editor on screen, used through its controls.
#include "ProjectFileName.h"
#include "ProjectFixture.h"
#include "StoredMoveSetupWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kel {
namespace {

struct MoveWindowFixture : ::testing::Test {
    test::ProjectFixture f{QStringLiteral("Travix - Orvane")};
    std::unique_ptr<StoredMoveSetupWindow> window;

    void SetUp() override
    {
        DriveState& d = f.state.drive;
        d.setup.MoveUnit = move_unit::Revolutions;
        d.setup.StepResolution = 200;
        for (int k = 0; k < kStoredMoveCount; ++k) {
            d.moves.ProjectMoveAccels[k] = 10;
            d.moves.ProjectMoveDecels[k] = 10;
            d.moves.ProjectMoveVelocities[k] = 5;
            d.moves.ProjectMoveDistances[k] = 2;
            d.moves.MoveTypes[k] = move_type::Absolute;
        }
        // Cleared here so the first test can show that opening the window itself sets
        // ProjectModified.
        f.state.project.ProjectModified = false;
        // The window is built only after the moves are seeded, since it fills its fields from the
        // state when constructed (the first test reads the seeded 10, 5 and 2 back from the
        // fields).
        window = std::make_unique<StoredMoveSetupWindow>(f.state);
        window->show();
        window->activateWindow();
        // The focus-driven steps (setFocus, hasFocus, leaving a field) need an active window; an
        // ASSERT in SetUp ends the test if it never activates.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QLineEdit* field(const QString& name) { return window->findChild<QLineEdit*>(name); }
    QAbstractButton* button(const QString& name) { return window->findChild<QAbstractButton*>(name); }

    // Each key through the field's filter, as typed.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Selecting all, then Delete, empties the field so the typed characters replace its text
        // instead of being appended.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        for (QChar c : text) {
            // The event carries only the character, with no real key code, so the field's key
            // filter decides from the text alone; for example "-2a0" ends as "20".
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
        }
    }
};

TEST_F(MoveWindowFixture, OpensWithTheProjectsMovesAndRegisters)
{
    EXPECT_EQ(window->objectName(), "frmMoveSetup");
    EXPECT_EQ(window->windowTitle(), "Stored Move Setup");
    // 7665 by 4800 twips, grown where its captions need more, and fixed.
    EXPECT_EQ(window->size(), window->size().expandedTo(QSize(511, 320)));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::Program));
    EXPECT_TRUE(f.state.project.ProjectModified);
    // Each column has its own display precision: accelerations one decimal, velocities two,
    // distances three.
    EXPECT_EQ(field("txtAccel6")->text(), "10.0");
    EXPECT_EQ(field("txtVelocity0")->text(), "5.00");
    EXPECT_EQ(field("txtPosition3")->text(), "2.000");
    EXPECT_EQ(field("txtScanTime")->text(), "0.0");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(button("optDA0"))->isChecked());
}

TEST_F(MoveWindowFixture, KeysAreFilteredAndLeavingTakesTheValue)
{
    type(field("txtAccel1"), "-2a0");
    EXPECT_EQ(field("txtAccel1")->text(), "20");
    // Moving the focus away is the leave that stores the value and reformats the field to its
    // precision.
    field("txtDecel1")->setFocus();
    EXPECT_DOUBLE_EQ(f.state.drive.moves.ProjectMoveAccels[1], 20);
    EXPECT_EQ(field("txtAccel1")->text(), "20.0");

    type(field("txtScanTime"), "1");
    // Return commits the scan time, and what is shown afterwards is not the typed digit.
    QTest::keyClick(field("txtScanTime"), Qt::Key_Return);
    EXPECT_EQ(field("txtScanTime")->text(), "0.9");
}

TEST_F(MoveWindowFixture, CorrectionQuestionOnLeaving)
{
    // The answer is planned before the prompt appears, so the correction question is answered Yes.
    // The message numbers moves from one, so index 2 is move #3.
    f.prompts.plan(PromptAnswer::Yes);
    type(field("txtVelocity2"), "150");
    field("txtPosition2")->setFocus();
    ASSERT_EQ(f.prompts.shown.size(), 1u);
    EXPECT_EQ(f.prompts.shown[0].text,
              "Move #3 velocity value is above the maximum. Do you wish to have Kinvora correct this value?");
    EXPECT_EQ(field("txtVelocity2")->text(), "100.00");
}

TEST_F(MoveWindowFixture, HomeOptionAndOkTakeTypesScanAndMark)
{
    // Choosing Home on move 0 shows its velocity negated at once; OK then stores the move type as
    // HomeNegative.
    QTest::mouseClick(button("optHome0"), Qt::LeftButton);
    EXPECT_EQ(field("txtVelocity0")->text(), "-5.00");
    QTest::mouseClick(button("optDI1"), Qt::LeftButton);
    type(field("txtScanTime"), "3");
    type(field("txtPosition4"), "9");
    // OK takes every field, including the one still focused, sets the not-downloaded mark and
    // closes the window, which removes it from the registry.
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    const StoredMoveSet& m = f.state.drive.moves;
    EXPECT_EQ(m.MoveTypes[0], move_type::HomeNegative);
    EXPECT_EQ(m.MoveTypes[1], move_type::Incremental);
    EXPECT_EQ(m.ScanTime, 10);
    EXPECT_DOUBLE_EQ(m.ProjectMoveDistances[4], 9);
    EXPECT_TRUE(HasNotDownloadedMark(f.state));
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Program));
}

TEST_F(MoveWindowFixture, WriteBackTakesTheFocusedFieldAndCancelRestores)
{
    type(field("txtDecel2"), "7");
    ASSERT_TRUE(field("txtDecel2")->hasFocus());
    // writeBack, reached through the registry, stores the focused field's uncommitted text as
    // well.
    f.state.windows.registry.find(WindowKind::Program)->writeBack();  // before a save
    EXPECT_DOUBLE_EQ(f.state.drive.moves.ProjectMoveDecels[2], 7);

    // A direct change to the state, followed by reload, stands in for a retrieve that refreshes
    // the fields.
    f.state.drive.moves.ProjectMoveAccels[5] = 44;  // a retrieve
    f.state.windows.registry.find(WindowKind::Program)->reload();
    EXPECT_EQ(field("txtAccel5")->text(), "44.0");

    type(field("txtAccel5"), "99");
    field("txtDecel5")->setFocus();
    EXPECT_DOUBLE_EQ(f.state.drive.moves.ProjectMoveAccels[5], 99);
    // Cancel restores the values as of the last reload (44), not as of opening (10), and sets no
    // not-downloaded mark.
    button("cmdCancel")->click();
    EXPECT_DOUBLE_EQ(f.state.drive.moves.ProjectMoveAccels[5], 44);  // as the retrieve left it
    EXPECT_FALSE(HasNotDownloadedMark(f.state));
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Program));
}

}  // namespace
}  // namespace kel
