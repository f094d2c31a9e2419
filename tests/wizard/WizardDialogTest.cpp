/*
 * Drives the wizard dialog with real mouse and keyboard events, then checks which step frame is
 * visible, where the focus lands, what the map draws and what a finish writes into the project
 * state held by the fixture. Each fixture test starts with a dialog built over a new project whose
 * DialogCancelled flag is already true, so a finish and a cancel can be told apart. The helpers
 * find named children, click radio and push buttons, pick combo entries through the open popup and
 * report the visible fraStepN frame. cmdNav2, cmdNav3 and cmdNav4 act as Back, Next and Finish
 * throughout. Picture tests match a label's pixmap against each shipped SVG, drawn again at the
 * same size.
 */
#include "WizardDialog.h"

#include "IntInputField.h"
#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "WindowPlacement.h"
#include "WizardMapWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kel {
namespace {

struct WizardDialogTest : ::testing::Test {
    // Shared project state the dialog reads and writes; it is declared before dlg, so it is built
    // first and destroyed after the dialog.
    test::ProjectFixture fx{QStringLiteral("K140")};
    std::unique_ptr<WizardDialog> dlg;

    WizardDialogTest()
    {
        // A new project makes the dialog preselect Calyra, as the first test expects;
        // DialogCancelled starts true so the Escape test can see that a cancel leaves it
        // untouched.
        fx.state.project.ProjectIsNew = true;
        fx.state.windows.DialogCancelled = true;
        dlg = std::make_unique<WizardDialog>(fx.state);
        // Shown at once: shownFrame and the checks on isVisible only see frames of a visible
        // window, and mouse clicks need mapped widgets.
        dlg->show();
    }
    // Uses EXPECT_NE because gtest's ASSERT macros only compile in functions returning void; the
    // message names the child that was not found.
    template <typename W> W* find(const QString& name) const
    {
        W* w = dlg->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // A radio button takes clicks on its circle and caption only.
    void click(const QString& name)
    {
        auto* b = find<QAbstractButton>(name);
        // The point 6 pixels from the left edge at mid-height lies on a radio button's indicator
        // and inside any push button, so one helper serves both.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Opens a list's drop-down and picks an entry with the mouse.
    void pick(const QString& name, int row)
    {
        auto* box = find<QComboBox>(name);
        // The popup must be open and its view visible before the click, or the click reaches
        // nothing; clicking with the mouse makes the combo emit activated as it does for a user.
        box->showPopup();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(view->isVisible());
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        // Fails at once if the click missed the row, so later checks never run against the wrong
        // entry.
        ASSERT_EQ(box->currentIndex(), row);
    }
    void activate()
    {
        dlg->activateWindow();
        // Waits until the window system has made the dialog active, since keyboard events and
        // QApplication::focusWidget depend on it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    QString shownFrame() const
    {
        // Returns the first visible frame among fraStep0 to fraStep(kStepFrameCount-1), or an
        // empty string when none is visible.
        for (int i = 0; i < kStepFrameCount; ++i)
            if (auto* f = dlg->findChild<QWidget*>(QStringLiteral("fraStep%1").arg(i)); f && f->isVisible())
                return f->objectName();
        return QString();
    }
};

TEST_F(WizardDialogTest, OpensOnTheControllerChoiceWithCalyra)
{
    EXPECT_EQ(dlg->windowTitle(), "Kel Project Wizard");
    // The size includes the window frame margins, so it is checked against 606 by 320.
    EXPECT_EQ(dlg->size().grownBy(WindowFrameMargins(*dlg)), QSize(606, 320));  // frame included
    EXPECT_TRUE(find<QRadioButton>("radioController6")->isChecked());
    EXPECT_EQ(shownFrame(), "fraStep0");
    // At the start, Back and Finish are disabled and only Next leads on.
    EXPECT_FALSE(find<QPushButton>("cmdNav2")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmdNav4")->isEnabled());
    // The product label joins the product lines with \r\n.
    EXPECT_TRUE(find<QLabel>("lblProduct")->text().startsWith("Calyra\r\n8 Amp Max Current\r\n"));
}

TEST_F(WizardDialogTest, EscapeIsCancel)
{
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    // Escape must count as Cancel in both the wizard's own exit and QDialog's result.
    EXPECT_EQ(dlg->lastExit(), WizardExit::Cancelled);
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(fx.state.windows.DialogCancelled);
}

TEST_F(WizardDialogTest, AV5140WalkByClicksFinishesTheProject)
{
    click("radioController0");
    // The ampersand marks F as the Alt mnemonic of the caption.
    EXPECT_EQ(find<QPushButton>("cmdNav4")->text(), "&Finish");
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep6");
    // The third encoder option is the one that enables the resolution field.
    click("optEM2");
    auto* er = find<IntInputField>("txtER");
    EXPECT_TRUE(er->isEnabled());
    // Selecting everything first makes the typed digits replace the old value instead of adding to
    // it.
    er->selectAll();
    QTest::keyClicks(er, "4000");
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep8");
    auto* mech = find<QListWidget>("lstMech");
    // Sets the row directly and not by a click; the flow reads the list's current row when it
    // leaves the page.
    mech->setCurrentRow(21);  // Motor Only
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep7");
    EXPECT_EQ(find<QComboBox>("cboDU")->currentText(), "revs");
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep28");
    const QString summary = find<QPlainTextEdit>("txtFinish")->toPlainText();
    EXPECT_TRUE(summary.contains("Encoder Res: 4000"));
    EXPECT_TRUE(summary.contains("Mechanics: Motor Only, N/A"));
    EXPECT_TRUE(find<QPushButton>("cmdNav4")->isEnabled());
    // A single-axis controller hides the per-axis summary buttons.
    EXPECT_FALSE(find<QPushButton>("cmdFinishAxis0")->isVisible());
    click("cmdNav4");
    EXPECT_EQ(dlg->lastExit(), WizardExit::Finished);
    EXPECT_EQ(fx.state.project.ControllerType, "V5140");
    EXPECT_EQ(fx.state.project.SetupParameterTable[wrec::ER].Value, "4000");
    // WG holds the row chosen in lstMech, 21 here.
    EXPECT_EQ(fx.state.project.SetupParameterTable[wrec::WG].Value, "21");
}

TEST_F(WizardDialogTest, MapDotsJumpBetweenTheAxesOfAK150)
{
    click("radioController3");
    auto* map = find<WizardMapWidget>("picMap");
    // Dot indexes come from the panel table; CurrentAxis is zero-based, so the second axis reads
    // 1.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->dotCentre(6));  // encoder of axis 2
    EXPECT_EQ(shownFrame(), "fraStep6");
    EXPECT_EQ(dlg->model().flow.CurrentAxis, 1);
    // Dot 9 is the K150's Finish dot, the same index that the case table below gives.
    QTest::mouseClick(map, Qt::LeftButton, {}, map->dotCentre(9));
    EXPECT_EQ(shownFrame(), "fraStep28");
    EXPECT_TRUE(find<QPushButton>("cmdFinishAxis1")->isVisible());
    click("cmdFinishAxis1");
    // The summary header numbers axes from 1, so axis index 1 reads Axis #2.
    EXPECT_TRUE(find<QPlainTextEdit>("txtFinish")->toPlainText().startsWith(" Wizard Settings:  Axis #2"));
}

// Every map shows all its dots inside its panel, each with room for its label, and a click on a
// dot shows the page of its step and axis; the Finish dot shows the summary of the first axis on
// the K150 and Q3150 and of the second on the V5150. The Travix dots take no clicks.
TEST_F(WizardDialogTest, EveryDotOfEveryMapIsDrawnInsideItsPanelAndTakesItsClick)
{
    const struct {
        int option;
        WizardKind kind;
        // Index of the Finish dot in the panel of this kind.
        int finishDot;
        int finishAxis;  // -1: the click does nothing
    } cases[] = {
        {0, WizardKind::V5140, 4, 0},  {1, WizardKind::V5150, 7, 1},  {2, WizardKind::K140, 5, 0},
        {3, WizardKind::K150, 9, 0},   {4, WizardKind::Q3140, 4, 0},  {5, WizardKind::Q3150, 7, 0},
        {6, WizardKind::Calyra, 5, 0}, {14, WizardKind::Travix, 8, -1},
    };
    // The colours a dot's centre may show; any other pixel there means the dot was not drawn where
    // dotCentre says.
    const QList<QColor> dotColours = {QColor(192, 192, 192), QColor(255, 255, 0), QColor(64, 64, 64)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // A fresh dialog for each case, so the axis, step or summary reached by the previous case
        // cannot carry over; assigning the unique_ptr destroys the old one.
        dlg = std::make_unique<WizardDialog>(fx.state);
        dlg->show();
        click(QStringLiteral("radioController%1").arg(c.option));
        auto* map = find<WizardMapWidget>("picMap");
        // grab renders the widget into a pixmap, so the colour check reads what was actually
        // painted.
        const QImage drawn = map->grab().toImage();
        const MapPanelEntry& panel = MapPanelOf(c.kind);
        // Rectangle of the previous dot in the list; it stays null for the first dot, which has
        // nothing above it.
        QRect above;
        for (const MapDotEntry& d : panel.dots) {
            SCOPED_TRACE(d.label);
            const QRect r = map->dotRect(d.dot);
            EXPECT_TRUE(map->rect().contains(r)) << r.y() << " of " << map->height();
            EXPECT_TRUE(dotColours.contains(drawn.pixelColor(map->dotCentre(d.dot))));
            if (!above.isNull()) {
                // Dots must run down the panel in list order at least one font line apart, e.g.
                // with a 16-pixel line a dot whose top is at 40 needs the next top at 56 or lower.
                EXPECT_GE(r.top() - above.top(), map->fontMetrics().height());  // room for the label
            }
            above = r;
        }

        const QPoint finish = map->dotCentre(c.finishDot);
        // Stops the case if the Finish dot lies outside the widget, where a click would test
        // nothing.
        ASSERT_TRUE(map->rect().contains(finish));
        if (c.finishAxis < 0) {
            QTest::mouseClick(map, Qt::LeftButton, {}, finish);
            // Travix ignores the click, so the controller choice stays shown.
            EXPECT_EQ(shownFrame(), "fraStep0");
            continue;
        }
        QTest::mouseClick(map, Qt::LeftButton, {}, finish);
        EXPECT_EQ(shownFrame(), "fraStep28");
        EXPECT_TRUE(find<QPlainTextEdit>("txtFinish")->toPlainText().startsWith(
            QStringLiteral(" Wizard Settings:  Axis #%1").arg(c.finishAxis + 1)));
        // Done after the summary was reached; every dot of the panel must then show its own step
        // and set its own axis.
        for (const MapDotEntry& d : panel.dots) {
            SCOPED_TRACE(d.label);
            QTest::mouseClick(map, Qt::LeftButton, {}, map->dotCentre(d.dot));
            EXPECT_EQ(shownFrame(), QStringLiteral("fraStep%1").arg(d.step));
            EXPECT_EQ(dlg->model().flow.CurrentAxis, d.axis);
        }
    }
}

// Opened from the main window, the wizard stands in the middle of it, also on a desktop whose
// windows have no frames (no window manager), where the toolkit's own placement guesses a frame.
TEST_F(WizardDialogTest, OpensCentredOverTheMainWindow)
{
    // Drops the fixture's dialog so only this test's two windows exist.
    dlg.reset();
    // A frameless main window has the same frame geometry as its geometry, which is what a desktop
    // without a window manager reports.
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(50, 40, 700, 500);  // on the screen, with room for the wizard
    main.show();
    WizardDialog wizard(fx.state, &main);
    wizard.show();
    // Compares the centres of the frame geometries and allows at most 3 pixels off in each
    // direction.
    const QPoint offset = wizard.frameGeometry().center() - main.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 3) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 3) << offset.y();
}

TEST_F(WizardDialogTest, DriveTypeOtherEnablesThePolarityOptions)
{
    // On the K140, Next leads first to the drive page, fraStep1.
    click("radioController2");
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep1");
    auto* type = find<QComboBox>("cboDriveType");
    // setCurrentIndex alone does not emit activated, which Qt only sends for user choices, so the
    // test emits it to run the dialog's handler for entry 6.
    type->setCurrentIndex(6);
    emit type->activated(6);
    EXPECT_TRUE(find<QRadioButton>("optELLow")->isEnabled());
    click("optELLow");
    click("cmdNav3");
    click("cmdNav2");
    // After Next and Back, the polarity chosen by hand must still be set.
    EXPECT_TRUE(find<QRadioButton>("optELLow")->isChecked());
}

TEST_F(WizardDialogTest, OnlyTheChosenControllerShowsChosen)
{
    // The options stand in three groups; a choice in one group clears the others.
    for (int option : {2, 6, 5, 14, 3}) {
        click(QStringLiteral("radioController%1").arg(option));
        QStringList checked;
        // Collects every controller option across all groups; exactly one may be checked after
        // each click.
        for (QRadioButton* r : dlg->findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^radioController"))))
            if (r->isChecked())
                checked << r->objectName();
        EXPECT_EQ(checked, QStringList{QStringLiteral("radioController%1").arg(option)});
    }
}

// Alt+letter where the focus is; a button pressed so shows itself down for a moment first.
void PressLetter(Qt::Key letter, const std::function<bool()>& done)
{
    // Alt+letter triggers the button whose caption has that mnemonic; qWaitFor keeps processing
    // events for up to 2000 ms, since the press only takes effect after the button's brief pressed
    // look.
    QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(done, 2000));
}

TEST_F(WizardDialogTest, APageReachedFromTheKeyboardHasTheFocusOnItsFirstField)
{
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    struct Case {
        int option;
        const char* frame;
        const char* focus;  // empty: the chosen option of the page
    };
    const Case cases[] = {
        {14, "fraStep23", "cboWMType"},
        {2, "fraStep1", "cboDriveType"},
        {6, "fraStep5", "cboCalyraMotor"},
        {0, "fraStep6", ""},
        {4, "fraStep2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        click(QStringLiteral("radioController%1").arg(c.option));
        // Clicking a radio button also gives it the focus, which the Alt key press is then sent
        // to.
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("radioController%1").arg(c.option));
        // Alt+N works as Next here: the wait ends once the case's frame is shown.
        PressLetter(Qt::Key_N, [&] { return shownFrame() == QLatin1String(c.frame); });
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // A non-empty focus name is compared by name; an empty one requires a checked radio
        // button.
        if (*c.focus) {
            EXPECT_EQ(focus->objectName(), QLatin1String(c.focus));
        } else {
            auto* option = qobject_cast<QRadioButton*>(focus);
            ASSERT_NE(option, nullptr) << focus->objectName().toStdString();
            EXPECT_TRUE(option->isChecked()) << focus->objectName().toStdString();
        }
        // Back to the choice: the focus is on the chosen controller again.
        PressLetter(Qt::Key_B, [&] { return shownFrame() == "fraStep0"; });
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("radioController%1").arg(c.option));
    }
    // Next by the mouse as well.
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep2");
    auto* chosen = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    click("cmdNav2");
    click("radioController14");
    click("cmdNav3");
    EXPECT_EQ(shownFrame(), "fraStep23");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "cboWMType");
}

// The caption of the shipped picture a label shows, found by drawing every shipped picture as the
// window draws it (pictures that draw alike must share their caption).
QString CaptionOfShownPicture(const QLabel* label)
{
    const QImage shown = label->pixmap().toImage();
    QStringList captions;
    const QDir pictures(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(QStringLiteral("pictures")));
    for (const QString& file : pictures.entryList({QStringLiteral("wizard-*.svg")}, QDir::Files)) {
        const QString path = pictures.filePath(file);
        const QImage drawn =
            QPixmap(path).scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
        if (drawn != shown)
            continue;
        const QString svg = QString::fromUtf8(test::ProjectFixture::readAll(path));
        const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
        // Only the text of the first <text> element is taken; a file without one yields an empty
        // caption.
        captions << text.match(svg).captured(1);
    }
    captions.removeDuplicates();
    return captions.size() == 1 ? captions[0] : QStringLiteral("pictures of %1").arg(captions.join(u','));
}

TEST_F(WizardDialogTest, PagePicturesAreCaptionedForTheirPage)
{
    struct Case {
        const char* frame;
        const char* caption;
    };
    const Case cases[] = {
        {"fraStep6", "Encoder"},     {"fraStep7", "Units"}, {"fraStep23", "Motor"},
        {"fraStep22", "Resolution"}, {"fraStep27", "I/O"},
    };
    // The shipped pictures, whatever folder an earlier test left behind.
    const test::ProgramFolderFor shipped(QStringLiteral(KEL_PROGRAM_DATA_DIR));
    // Built after the folder is set, so its pages load the shipped pictures; it is never shown,
    // and the pixmaps are read from the labels directly.
    dlg = std::make_unique<WizardDialog>(fx.state);
    for (const Case& c : cases) {
        const QWidget* frame = find<QWidget>(QLatin1String(c.frame));
        ASSERT_NE(frame, nullptr);
        const QLabel* picture = nullptr;
        // Only the frame's direct children count, and the last label holding a pixmap is the one
        // checked.
        for (const QLabel* l : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (!l->pixmap().isNull())
                picture = l;
        ASSERT_NE(picture, nullptr) << c.frame;
        EXPECT_EQ(CaptionOfShownPicture(picture), QLatin1String(c.caption)) << c.frame;
    }
}

TEST(WizardPictures, EveryShippedPictureDrawsItsLightPanel)
{
    // A colour the drawing does not understand fills black, hiding the dark caption.
    const QDir pictures(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(QStringLiteral("pictures")));
    const QStringList files = pictures.entryList({QStringLiteral("wizard-*.svg")}, QDir::Files);
    // More than 20 files are required, so an empty or wrong folder cannot pass with nothing
    // checked.
    ASSERT_GT(files.size(), 20);
    for (const QString& file : files) {
        const QImage drawn = QPixmap(pictures.filePath(file)).toImage();
        ASSERT_FALSE(drawn.isNull()) << file.toStdString();
        // QColor lightness runs from 0 to 255; the pixel at (12, 12) must be above 150.
        EXPECT_GT(QColor(drawn.pixel(12, 12)).lightness(), 150) << file.toStdString();
    }
}

TEST_F(WizardDialogTest, AClickOnTheChosenControllerKeepsWhatWasSet)
{
    click("radioController2");  // K140
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep1");
    pick("cboDriveType", 6);  // Other: the polarity options are the user's
    click("optELLow");
    click("optFLLow");
    click("cmdNav2");
    ASSERT_EQ(shownFrame(), "fraStep0");
    // Clicking the option that is already checked must not reload the controller's defaults over
    // the user's choices.
    click("radioController2");
    EXPECT_TRUE(find<QRadioButton>("radioController2")->isChecked());
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep1");
    EXPECT_EQ(find<QComboBox>("cboDriveType")->currentIndex(), 6);
    EXPECT_TRUE(find<QRadioButton>("optELLow")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("optFLLow")->isChecked());

    // Choosing another controller does load its defaults.
    click("cmdNav2");
    click("radioController3");
    click("cmdNav3");
    // A different controller does reset the drive type away from Other.
    EXPECT_NE(find<QComboBox>("cboDriveType")->currentIndex(), 6);
}

TEST_F(WizardDialogTest, AClickOnTheChosenServoOptionKeepsTheMotorAndUnits)
{
    click("radioController4");  // Q3140
    click("cmdNav3");
    ASSERT_EQ(shownFrame(), "fraStep2");
    ASSERT_TRUE(find<QRadioButton>("optMainMotor")->isChecked());
    pick("cboServoMotor", 7);
    const QString motor = find<QComboBox>("cboServoMotor")->currentText();
    const QString er = find<IntInputField>("txtER")->text();
    // Clicking the servo option that is already checked keeps the motor, its text and the encoder
    // resolution.
    click("optMainMotor");
    EXPECT_EQ(find<QComboBox>("cboServoMotor")->currentIndex(), 7);
    EXPECT_EQ(find<QComboBox>("cboServoMotor")->currentText(), motor);
    EXPECT_EQ(find<IntInputField>("txtER")->text(), er);
    EXPECT_TRUE(find<QRadioButton>("optMainMotor")->isChecked());

    // The list too: picking the motor already chosen presets nothing again.
    auto* fe = find<IntInputField>("txtFE");
    fe->selectAll();
    QTest::keyClicks(fe, "1234");
    // Choosing the same motor again through the popup must leave the typed FE value alone.
    pick("cboServoMotor", 7);
    EXPECT_EQ(fe->text(), "1234");
}

TEST_F(WizardDialogTest, ATypedPartNumberIsReadBackAsTyped)
{
    // The belt actuators (in mm) offer LB0300-12 first (1000 revs to 300 inches) and LB0600-12
    // third (1000 to 600); LA0500-12 is a part of another series (1000 to 500).
    struct Case {
        const char* typed;
        Qt::Key leaveBy;
        const char* gr;
    } cases[] = {
        {"LB0600-12", Qt::Key_Return, "10000:152400"},  // the text of an entry, typed: not chosen
        {"LA0500-12", Qt::Key_Tab, "10000:127000"},
        {"lb0600-12", Qt::Key_Tab, "10:254"},  // no part but for case: 1 : 1 in mm
        {"X99", Qt::Key_Return, "10:254"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set again for each case, so every fresh dialog opens as on a new project.
        fx.state.project.ProjectIsNew = true;
        dlg = std::make_unique<WizardDialog>(fx.state);
        dlg->show();
        activate();
        click("radioController0");  // V5140
        click("cmdNav3");
        click("cmdNav3");
        ASSERT_EQ(shownFrame(), "fraStep8");
        auto* mech = find<QListWidget>("lstMech");
        // Selects row 1 with a real click so the part-number list is filled as a user would see
        // it.
        QTest::mouseClick(mech->viewport(), Qt::LeftButton, {}, mech->visualItemRect(mech->item(1)).center());
        ASSERT_EQ(mech->currentItem()->text(), "LB Belt Actuators");
        auto* part = find<QComboBox>("cboMechPN");
        const int entries = part->count();
        QTest::mouseClick(part->lineEdit(), Qt::LeftButton);
        // The combo, not its line edit, reports the focus after the click.
        ASSERT_EQ(QApplication::focusWidget(), part);
        part->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.leaveBy);
        EXPECT_EQ(part->currentText(), QLatin1String(c.typed));
        // An editable QComboBox inserts typed text on Return by default; the count shows that
        // nothing was added.
        EXPECT_EQ(part->count(), entries);  // nothing inserted
        click("cmdNav3");
        ASSERT_EQ(shownFrame(), "fraStep7");
        // The belt actuators give millimetre units.
        EXPECT_EQ(find<QComboBox>("cboDU")->currentText(), "mm");
        click("cmdNav3");
        ASSERT_EQ(shownFrame(), "fraStep28");
        EXPECT_TRUE(find<QPlainTextEdit>("txtFinish")
                        ->toPlainText()
                        .contains(QStringLiteral("Mechanics: Belt Actuator, ") + QLatin1String(c.typed)));
        click("cmdNav4");
        ASSERT_EQ(dlg->lastExit(), WizardExit::Finished);
        EXPECT_EQ(fx.state.project.SetupParameterTable[rec::GR].Value, QLatin1String(c.gr));
        // The typed text never selects a list entry, so WP records -1 even when it matches one.
        EXPECT_EQ(fx.state.project.SetupParameterTable[wrec::WP].Value, "-1");  // no entry chosen
        EXPECT_EQ(fx.state.project.SetupParameterTable[wrec::WG].Value, "1");
    }
}

}  // namespace
}  // namespace kel
