// The descriptor-table binder over a plain struct, and the selection helpers it builds on.
#include "FakePrompts.h"
#include "FieldBinder.h"
#include "NumberEntry.h"
#include "IntInputField.h"
#include "ListChoice.h"
#include "RealInputField.h"
#include "SelectionWidgets.h"
#include "TextInputField.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

using namespace kel;
using kel::test::FakePrompts;

namespace {

// The model behind the Binder fixture's table. Each default sets up one case: 8000 shows the
// grouping pattern, scan holds one character per bit of cbScanStop, and mode names an index past
// cboMode's five entries.
struct Axis {
    int following = 8000;
    int unit = 3;
    double stopRate = 0.1;
    double current = 2.5;
    double accel = 25000;
    double offset = -12.5;
    QString name = QStringLiteral("RUN");
    QString project = QStringLiteral("Demo");
    QString resolution = QStringLiteral("500");
    QString mode = QStringLiteral("7");  // beyond the list
    // The fill test expects bit i checked exactly when i is even, so character i of this string is
    // bit i.
    QString scan = QStringLiteral("1010101");
    bool idle = true;
    // Bound to a Check field with the codes {"L", "H"}. The tests show the first code as
    // unchecked, and a click collects the second.
    QString inductance = QStringLiteral("L");
};

struct Binder : ::testing::Test {
    QWidget window;
    Axis axis;
    // changes counts handler runs per field name. changedWhileFilling records binder.filling() at
    // each run, so a handler that fired during fill would show up here.
    std::map<QString, int> changes;
    std::map<QString, bool> changedWhileFilling;
    // Members are initialised in declaration order, so axis and both maps exist before Table()
    // binds to axis and builds handlers that use them.
    FieldBinder binder{Table()};

    // The handler reads binder only when it runs, which is after binder has been constructed.
    std::function<void()> Changed(const QString& name)
    {
        return [this, name] {
            ++changes[name];
            changedWhileFilling[name] = binder.filling();
        };
    }

    // Bind ties each descriptor to one member of this fixture's axis: fill reads that member and
    // collect writes it. The pattern "#,###,##0" is why 8000 shows as "8,000".
    std::vector<FieldDescriptor> Table()
    {
        return {
            {.name = "FolErrText",
             .caption = "Following &Error",
             .kind = FieldKind::Integer,
             .minimum = 0,
             .maximum = 214748647,
             .pattern = "#,###,##0",
             .tooltip = "Following error in motor steps",
             .access = Bind(axis.following),
             .changed = Changed("FolErrText")},
            {.name = "UnitNumText",
             .caption = "&Unit Number",
             .kind = FieldKind::Integer,
             .minimum = 1,
             .maximum = 99,
             .maxLength = 2,
             .access = Bind(axis.unit)},
            {.name = "StopDecelText",
             .caption = "Stop Rate",
             .kind = FieldKind::Real,
             .minimum = 0,
             .maximum = 3.3e38,
             .singlePrecision = true,
             .access = Bind(axis.stopRate)},
            {.name = "MotorCurrentValue",
             .caption = "Motor &Current",
             .kind = FieldKind::Real,
             .minimum = 0,
             .maximum = 10,
             .decimals = 1,
             .access = Bind(axis.current),
             .changed = Changed("MotorCurrentValue")},
            {.name = "txtJogAccel",
             .caption = "Jog Accel",
             .kind = FieldKind::Real,
             .minimum = 0,
             .maximum = 1e9,
             .pattern = "######0.0##",
             .storeShownText = true,
             .access = Bind(axis.accel)},
            {.name = "HomeOffsetText",
             .caption = "Home Offset",
             .kind = FieldKind::Real,
             .minimum = -1e6,
             .maximum = 1e6,
             .access = Bind(axis.offset)},
            {.name = "txtName",
             .caption = "&Name",
             .kind = FieldKind::Text,
             .maxLength = 8,
             .textKeys = TextKeys::SetupValue,
             .access = Bind(axis.name),
             .changed = Changed("txtName")},
            {.name = "txtProject",
             .caption = "Project",
             .kind = FieldKind::Text,
             .textKeys = TextKeys::Latin1,
             .access = Bind(axis.project)},
            {.name = "MotorResCombo",
             .caption = "&Resolution",
             .kind = FieldKind::List,
             .items = {"10\xc2\xb5m", "5\xc2\xb5m", "1\xc2\xb5m", "0.5\xc2\xb5m"},
             .codes = {"1000", "500", "100", "50"},
             .access = Bind(axis.resolution),
             .changed = Changed("MotorResCombo")},
            {.name = "cboMode",
             .caption = "Mode",
             .kind = FieldKind::List,
             .items = {"Open Loop", "Stall Detection", "Closed Loop", "Servo", "Maintenance"},
             .defaultIndex = 2,
             .access = Bind(axis.mode),
             .changed = Changed("cboMode")},
            {.name = "cbScanStop",
             .caption = "Stop Scanning Program Select Lines After",
             .kind = FieldKind::BitString,
             .items = {"Esc", "Stop", "Limit+", "Limit-", "Kill", "Fault", "Interrupt"},
             .access = Bind(axis.scan),
             .changed = Changed("cbScanStop")},
            {.name = "chkIdle",
             .caption = "Enable &idle mode",
             .kind = FieldKind::Check,
             .access = Bind(axis.idle),
             .changed = Changed("chkIdle")},
            {.name = "cmdInductance",
             .caption = "Inductance High",
             .kind = FieldKind::Check,
             .codes = {"L", "H"},
             .access = Bind(axis.inductance)},
        };
    }

    // The window must be active, or the setFocus calls and sent key events in Type would not reach
    // the fields.
    void SetUp() override
    {
        binder.build(*new QFormLayout(&window));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Select-all and Delete empty the field, and that counts as one edit: FolErrText expects five
    // handler runs for four typed digits.
    void Type(const char* name, const char* keys)
    {
        auto* field = qobject_cast<QLineEdit*>(binder.widget(QString::fromLatin1(name)));
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // One key per character, with its text (QTest knows the ASCII keys only).
        for (QChar c : QString::fromUtf8(keys)) {
            // With Qt::Key_unknown as the key, the field can judge the event only by its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
    }
};

}  // namespace

// Labels are named after their field plus "Label" and set as its buddy. The bit boxes are named
// after the field plus their index.
TEST_F(Binder, BuildsNamedWidgetsWithTheirCaptionsLimitsAndTips)
{
    ASSERT_NE(binder.intField("FolErrText"), nullptr);
    EXPECT_EQ(window.findChild<IntInputField*>("FolErrText"), binder.intField("FolErrText"));
    EXPECT_EQ(binder.label("FolErrText")->text(), "Following &Error");
    EXPECT_EQ(binder.label("FolErrText")->objectName(), "FolErrTextLabel");
    EXPECT_EQ(binder.label("FolErrText")->buddy(), binder.widget("FolErrText"));
    EXPECT_EQ(binder.widget("FolErrText")->toolTip(), "Following error in motor steps");
    EXPECT_EQ(binder.intField("UnitNumText")->min(), 1);
    EXPECT_EQ(binder.intField("UnitNumText")->max(), 99);
    EXPECT_EQ(binder.intField("UnitNumText")->typingLimit(), 2);
    EXPECT_TRUE(binder.realField("StopDecelText")->singlePrecision());
    EXPECT_EQ(binder.realField("MotorCurrentValue")->decimals(), 1);
    EXPECT_EQ(binder.textField("txtName")->textKeys(), TextKeys::SetupValue);
    EXPECT_EQ(binder.list("MotorResCombo")->count(), 4);
    EXPECT_EQ(binder.check("chkIdle")->text(), "Enable &idle mode");
    // A Check field carries its caption on the box itself and gets no separate label.
    EXPECT_EQ(binder.label("chkIdle"), nullptr);
    EXPECT_EQ(binder.bitString("cbScanStop")->title(), "Stop Scanning Program Select Lines After");
    EXPECT_EQ(window.findChild<QCheckBox*>("cbScanStop6"), binder.bit("cbScanStop", 6));
    EXPECT_EQ(binder.bit("cbScanStop", 6)->text(), "Interrupt");
    // The seven items give the bits 0 to 6, so 7 is past the end.
    EXPECT_EQ(binder.bit("cbScanStop", 7), nullptr);
    EXPECT_EQ(binder.widget("nothing"), nullptr);

    // The same table in a grid: labels in one column, fields in the next.
    QWidget other;
    auto* grid = new QGridLayout(&other);
    Axis copy;
    FieldBinder second(
        {{.name = "A", .caption = "A", .kind = FieldKind::Integer, .maximum = 9, .access = Bind(copy.unit)},
         {.name = "B", .caption = "B", .kind = FieldKind::Check, .access = Bind(copy.idle)}});
    // Building starts at row 2, column 1. Each descriptor takes one row, with its label in column
    // 1 and its field in column 2. The label-less Check box goes in the label column, at (3, 1).
    second.build(*grid, 2, 1);
    EXPECT_EQ(grid->itemAtPosition(2, 1)->widget(), second.label("A"));
    EXPECT_EQ(grid->itemAtPosition(2, 2)->widget(), second.widget("A"));
    EXPECT_EQ(grid->itemAtPosition(3, 1)->widget(), second.widget("B"));
}

TEST_F(Binder, FillShowsTheModelAndCollectWritesBackWhatIsShown)
{
    // fill returns the names of the fields whose model value lies outside their limits; none here.
    EXPECT_TRUE(binder.fill().isEmpty());
    EXPECT_EQ(binder.widget("FolErrText")->property("text").toString(), "8,000");
    EXPECT_EQ(binder.intField("UnitNumText")->value(), 3);
    EXPECT_EQ(binder.realField("StopDecelText")->text(), "0.1");
    EXPECT_EQ(binder.realField("MotorCurrentValue")->text(), "2.5");
    EXPECT_EQ(binder.realField("txtJogAccel")->text(), "25000.0");
    EXPECT_EQ(binder.realField("HomeOffsetText")->text(), "-12.5");
    EXPECT_EQ(binder.textField("txtName")->text(), "RUN");
    EXPECT_EQ(binder.list("MotorResCombo")->currentIndex(), 1);
    EXPECT_EQ(binder.list("cboMode")->currentIndex(), -1);  // a code the list cannot show: no entry
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(binder.bit("cbScanStop", i)->isChecked(), i % 2 == 0) << i;
    EXPECT_TRUE(binder.check("chkIdle")->isChecked());
    EXPECT_FALSE(binder.check("cmdInductance")->isChecked());
    EXPECT_FALSE(binder.filling());

    // A fill is no act of the user's: no field's handler ran.
    for (const char* name :
         {"FolErrText", "MotorCurrentValue", "txtName", "MotorResCombo", "cboMode", "cbScanStop", "chkIdle"})
        EXPECT_EQ(changes[QString::fromLatin1(name)], 0) << name;

    // The model is reset and two members changed after the fill, so collect must overwrite them
    // from the widgets: stopRate goes from 99 back to 0.1, and mode from "9" back to "7".
    axis = Axis{};
    axis.stopRate = 99;
    axis.mode = QStringLiteral("9");
    ASSERT_TRUE(binder.collect());
    EXPECT_EQ(axis.following, 8000);
    EXPECT_EQ(axis.stopRate, 0.1);  // single precision, written back as shown
    // The text shows "25000.0", and 25000 is collected.
    EXPECT_EQ(axis.accel, 25000);
    EXPECT_EQ(axis.offset, -12.5);
    EXPECT_EQ(axis.resolution, "500");
    EXPECT_EQ(axis.mode, "7");  // what the list was filled with: the user chose nothing
    EXPECT_EQ(axis.scan, "1010101");
    EXPECT_TRUE(axis.idle);
    EXPECT_EQ(axis.inductance, "L");
}

// Every value is retyped from empty, so the expectations below show what each field's rules kept
// of the typed keys.
TEST_F(Binder, UserEditsAreCollectedAndRunTheHandlers)
{
    binder.fill();
    changes.clear();
    Type("FolErrText", "1234");
    Type("UnitNumText", "123");  // two characters at most
    Type("StopDecelText", ".25");
    Type("MotorCurrentValue", "7.91");  // one decimal place
    Type("txtJogAccel", "1500.5");
    Type("HomeOffsetText", "-3");
    Type("txtName", "GO,{X}");
    Type("txtProject", "\xc3\x84rger\xe2\x82\xac");
    binder.list("MotorResCombo")->setFocus();
    // Down moves MotorResCombo from index 1 to 2, whose code "100" is collected.
    QTest::keyClick(binder.list("MotorResCombo"), Qt::Key_Down);
    // Bit 1 is character 1 of scan, so "1010101" becomes "1110101".
    binder.bit("cbScanStop", 1)->click();
    binder.check("chkIdle")->click();
    binder.check("cmdInductance")->click();
    EXPECT_EQ(changes["FolErrText"], 5);  // once per key (Delete and four digits)
    // The Delete key and G, O and X make four edits. The comma and both braces are refused.
    EXPECT_EQ(changes["txtName"], 4);     // the refused keys change nothing
    EXPECT_EQ(changes["MotorResCombo"], 1);
    EXPECT_EQ(changes["cbScanStop"], 1);
    EXPECT_EQ(changes["chkIdle"], 1);
    // The handler ran outside fill, as a user's act.
    EXPECT_FALSE(changedWhileFilling["chkIdle"]);

    ASSERT_TRUE(binder.collect());
    EXPECT_EQ(axis.following, 1234);
    // "123" becomes 12 because maxLength 2 refused the third digit.
    EXPECT_EQ(axis.unit, 12);
    EXPECT_EQ(axis.stopRate, 0.25);
    // The second decimal of "7.91" was refused, since the field allows one place.
    EXPECT_EQ(axis.current, 7.9);
    EXPECT_EQ(axis.accel, 1500.5);
    EXPECT_EQ(axis.offset, -3);
    EXPECT_EQ(axis.name, "GOX");
    // Only the characters TextKeys::Latin1 let through were kept.
    EXPECT_EQ(axis.project, QString::fromUtf8("\xc3\x84rger"));
    EXPECT_EQ(axis.resolution, "100");
    EXPECT_EQ(axis.scan, "1110101");
    EXPECT_FALSE(axis.idle);
    EXPECT_EQ(axis.inductance, "H");
    EXPECT_EQ(binder.realField("txtJogAccel")->text(), "1500.5");
}

TEST_F(Binder, CollectStopsAtTheFirstRefusedFieldAndWritesNothing)
{
    FakePrompts prompts;
    binder.fill();
    // UnitNumText's refusal is routed to FakePrompts, so each message it shows is recorded in
    // prompts.shown.
    binder.intField("UnitNumText")
        ->setRefusalHandler(RefusalMessage(prompts, QStringLiteral("Unit number must be between 1 and 99."), 1));
    Type("FolErrText", "42");
    Type("UnitNumText", "0");
    Type("MotorCurrentValue", "11");       // refused too, but after the first
    binder.widget("txtName")->setFocus();  // leaving the field already refuses it once
    ASSERT_EQ(prompts.shown.size(), 1u);

    // Retyping "0" and moving the focus away shows the message once more; the clear below drops
    // it, so only collect's message is counted.
    Type("UnitNumText", "0");
    binder.check("chkIdle")->setFocus();
    prompts.shown.clear();
    const Axis before = axis;
    // An empty text is refused too, since the minimum is 1.
    Type("UnitNumText", "");
    QString refused;
    EXPECT_FALSE(binder.collect(&refused));
    EXPECT_EQ(refused, "UnitNumText");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Unit number must be between 1 and 99.");
    // collect moves the focus back to the refused field.
    EXPECT_TRUE(binder.widget("UnitNumText")->hasFocus());
    EXPECT_EQ(axis.following, before.following);  // nothing written, not even the good fields
    EXPECT_EQ(axis.current, before.current);

    // Model texts outside a number field's limits are named by fill, shown as stored (never the
    // value held before) and meet the field's check at collect.
    axis.following = -5;
    axis.unit = 100;
    EXPECT_EQ(binder.fill(), (QStringList{"FolErrText", "UnitNumText"}));
    EXPECT_EQ(binder.intField("FolErrText")->text(), "-5");
    EXPECT_EQ(binder.intField("UnitNumText")->text(), "100");
    prompts.shown.clear();
    EXPECT_FALSE(binder.collect(&refused));
    EXPECT_EQ(refused, "FolErrText");
    EXPECT_EQ(axis.following, -5);
    EXPECT_EQ(axis.unit, 100);
}

// Each Set helper changes the control with its signals blocked, so the spies below count nothing,
// and then calls the handler once, even when the value did not change. Seven calls give 7 runs.
TEST(Selection, CodeSetsRunTheHandlerOnceWithTheControlsSignalsBlocked)
{
    QWidget window;
    auto* box = new QComboBox(&window);
    box->addItems({"a", "b", "c"});
    auto* list = new QListWidget(&window);
    list->addItems({"x", "y"});
    auto* group = new QButtonGroup(&window);
    QRadioButton* options[3];
    for (int i = 0; i < 3; ++i)
        group->addButton(options[i] = new QRadioButton(QString::number(i), &window), i);
    options[0]->setChecked(true);
    auto* check = new QCheckBox(&window);

    QSignalSpy boxSignal(box, &QComboBox::currentIndexChanged);
    QSignalSpy listSignal(list, &QListWidget::currentRowChanged);
    QSignalSpy groupSignal(group, &QButtonGroup::idToggled);
    QSignalSpy optionSignal(options[0], &QAbstractButton::toggled);
    QSignalSpy checkSignal(check, &QAbstractButton::toggled);
    int handled = 0;
    const SelectionHandler handler = [&] { ++handled; };

    SetComboIndex(*box, 2, handler);
    SetComboIndex(*box, 2, handler);  // unchanged: the handler still runs once
    SetListRow(*list, 1, handler);
    SetOption(*group, 2, handler);
    SetChecked(*check, true, handler);
    // Id 9 has no button, so the group is left with none checked.
    SetOption(*group, 9, handler);  // no such option: none chosen
    EXPECT_EQ(group->checkedId(), -1);
    // Checking options[1] from code unchecks options[0], through the group's exclusivity.
    SetChecked(*options[1], true, handler);
    EXPECT_EQ(handled, 7);
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(options[1]->isChecked());
    EXPECT_FALSE(options[0]->isChecked());
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(boxSignal.count() + listSignal.count() + groupSignal.count() + optionSignal.count() + checkSignal.count(),
              0);

    // Stored values the control cannot show select the first or default entry.
    EXPECT_EQ(SetComboIndexOrDefault(*box, 7, 1, handler), 1);
    EXPECT_EQ(SetComboIndexOrDefault(*box, -1, 9, handler), 0);
    EXPECT_EQ(SetComboTextOrDefault(*box, "c", 0, handler), 2);
    // Text is matched case-sensitively: "C" finds no entry, so the default 1 is shown.
    EXPECT_EQ(SetComboTextOrDefault(*box, "C", 1, handler), 1);
    EXPECT_EQ(SetListRowOrDefault(*list, 5, 0, handler), 0);
    EXPECT_EQ(SetOptionOrDefault(*group, 4, 1, handler), 1);
    EXPECT_TRUE(options[1]->isChecked());
    EXPECT_EQ(SetOptionOrDefault(*group, 9, 9, handler), 0);
    // The seven fallback calls ran the handler once each, giving 14.
    EXPECT_EQ(handled, 14);

    // ShownIndex shows stored when it is in [0, count), else fallback when that is in range, else
    // 0, and -1 when there are no entries. For example, stored 5 with count 3 and fallback 7 gives
    // 0. The 1LL << 40 case shows that a large 64-bit value is not cut down into range.
    const struct {
        std::int64_t stored;
        int count;
        int fallback;
        int shown;
    } cases[] = {
        {2, 3, 0, 2}, {3, 3, 0, 0}, {-1, 3, 1, 1}, {5, 3, 7, 0}, {0, 0, 0, -1}, {1LL << 40, 4, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownIndex(c.stored, c.count, c.fallback), c.shown) << c.stored;
}

// Option frames, toggles, and the state a window's logic gives each field at every fill.
TEST(BinderState, OptionsTogglesEntriesRulesAndEnabledFollowTheModel)
{
    QWidget window;
    // The defaultIndex of 1 does not take its place at fill: no option is checked, and collect
    // gives back 7.
    int mode = 7;                              // beyond the options
    QString inductance = QStringLiteral("?");  // neither code
    int unit = 0;
    // EntryField binds the descriptor to this NumberEntry. fill then shows its value and copies
    // its limits and decimals into the field, as the later setLimits shows.
    NumberEntry current({.minimum = 0, .maximum = 10, .decimals = 1});
    current.setNumber(7.5);
    QStringList units = {"revs/sec", "revs/min"};
    bool enabled = true;
    bool shown = true;
    int modeRuns = 0;
    int toggleRuns = 0;
    // The entries, enabled and visible callbacks are read again at each fill; the changed lambdas
    // count the user's acts.
    FieldBinder binder({
        {.name = "LoopBtn",
         .caption = "Encoder Mode",
         .kind = FieldKind::Options,
         .items = {"Open Loop", "Closed Loop", "Position Maintenance"},
         .defaultIndex = 1,
         .access = Bind(mode),
         .changed = [&] { ++modeRuns; }},
        {.name = "cmdInductance",
         .kind = FieldKind::Toggle,
         .items = {"Inductance High", "Inductance Low"},
         .codes = {"H", "L"},
         .access = Bind(inductance),
         .changed = [&] { ++toggleRuns; }},
        {.name = "VelocityCombo",
         .caption = "Velocity",
         .kind = FieldKind::List,
         .access = Bind(unit),
         .entries = [&] { return units; },
         .enabled = [&] { return enabled; },
         .visible = [&] { return shown; }},
        EntryField({.name = "MotorCurrentValue", .caption = "Current"}, current),
    });
    binder.build(*new QFormLayout(&window));
    window.show();

    EXPECT_TRUE(binder.fill().isEmpty());
    EXPECT_EQ(binder.optionGroup("LoopBtn")->checkedId(), -1);  // a code no option has: none chosen
    EXPECT_EQ(window.findChild<QRadioButton*>("LoopBtn2"), binder.option("LoopBtn", 2));
    // The unknown code "?" shows the first item's caption, yet collect still gives back "?".
    EXPECT_EQ(binder.button("cmdInductance")->text(), "Inductance High");
    EXPECT_EQ(binder.list("VelocityCombo")->count(), 2);
    EXPECT_EQ(binder.realField("MotorCurrentValue")->text(), "7.5");
    EXPECT_EQ(binder.realField("MotorCurrentValue")->decimals(), 1);
    EXPECT_EQ(modeRuns, 0);  // a fill runs no rule of the user's
    EXPECT_EQ(toggleRuns, 0);
    // Untouched, each choice gives back what it was filled with.
    ASSERT_TRUE(binder.collect());
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(inductance, "?");
    // An option checked by code runs no rule of the user's; what it shows then is collected.
    binder.option("LoopBtn", 0)->setChecked(true);
    EXPECT_EQ(modeRuns, 0);
    ASSERT_TRUE(binder.collect());
    EXPECT_EQ(mode, 0);

    // The user's clicks run the handlers; collect writes what is shown.
    binder.option("LoopBtn", 2)->click();
    // The toggle moves to its second item, whose code "L" is collected.
    binder.button("cmdInductance")->click();
    EXPECT_EQ(binder.button("cmdInductance")->text(), "Inductance Low");
    EXPECT_EQ(modeRuns, 1);
    EXPECT_EQ(toggleRuns, 1);
    // The option already chosen, clicked again, runs nothing.
    binder.option("LoopBtn", 2)->click();
    EXPECT_EQ(modeRuns, 1);
    EXPECT_TRUE(binder.option("LoopBtn", 2)->isChecked());
    ASSERT_TRUE(binder.collect());
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(inductance, "L");

    // New entries, limits and states come with the next fill; a list keeps its items when they
    // are the same.
    units = {"mm/sec", "mm/min", "rps"};
    unit = 2;
    current.setLimits(0, 4.01);  // the value moves to the new maximum
    enabled = false;
    shown = false;
    QComboBox* box = binder.list("VelocityCombo");
    // rowsInserted fires once when the new entries replace the old ones. A second fill with the
    // same units inserts nothing, so the count stays 1.
    QSignalSpy itemsSignal(box->model(), &QAbstractItemModel::rowsInserted);
    binder.fill();
    EXPECT_EQ(box->itemText(0), "mm/sec");
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(binder.label("VelocityCombo")->isEnabled());
    // The visible callback now returns false, so the fill hid the list.
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(binder.realField("MotorCurrentValue")->max(), 4.01);
    // With one decimal place, 4.01 is shown as "4".
    EXPECT_EQ(binder.realField("MotorCurrentValue")->text(), "4");
    EXPECT_EQ(itemsSignal.count(), 1);
    binder.fill();
    EXPECT_EQ(itemsSignal.count(), 1);
}

// Each text is given to a NumberEntry and to an input field set up with the same rules. Taken,
// shown and value text must match both each other and the case. For example, "2.25" with one
// decimal shows "2.3" but gives back "2.25". The last two cases show that both start at their
// minimum.
TEST(NumberEntryRules, AnEntryKeepsItsValueAsTheFieldWould)
{
    // The entry and the field agree on every value: taken, shown and given back alike.
    const struct {
        NumberRules rules;
        const char* text;
        bool taken;
        const char* shown;
        const char* value;
    } cases[] = {
        // A value from code is held as it came and shown as a typed one would be.
        {{.integer = true, .maximum = 214748647}, "2.5", true, "2", "2.5"},
        {{.maximum = 10, .decimals = 1}, "2.25", true, "2.3", "2.25"},
        {{.maximum = 3.3e38, .single = true}, ".1", true, "0.1", ".1"},
        {{.maximum = 3.3e38, .single = true}, "1.23456789", true, "1.2345679", "1.23456789"},
        {{.minimum = -1e6, .maximum = 1e6, .pattern = "######0.0###"}, "-12.34567", true, "-12.3457", "-12.34567"},
        {{.maximum = 1e7, .decimals = 3}, "0.0025", true, "0.003", "0.0025"},
        // Outside the limits: held and shown as stored, for the check to meet.
        {{.integer = true, .maximum = 214748647}, "-5", false, "-5", "-5"},
        {{.maximum = 9.95, .decimals = 1}, "9.96", false, "10", "9.96"},
        // An item the file does not hold: shown as 0, given back absent.
        {{.integer = true, .maximum = 214748647}, "", true, "0", ""},
        {{.integer = true, .minimum = 1, .maximum = 99}, "", false, "0", ""},
        {{.maximum = 3.3e38, .single = true}, "", true, "0", ""},
        // No number: nothing changes.
        {{.integer = true, .minimum = 1, .maximum = 99}, "x", false, "1", "1"},
        {{.maximum = 3.3e38, .single = true}, "1e400", false, "0", "0"},
    };
    for (const auto& c : cases) {
        NumberEntry entry(c.rules);
        const bool taken = entry.acceptText(QString::fromLatin1(c.text));
        RealInputField real;
        IntInputField integer;
        // Decimals and single precision exist only on RealInputField, so they are set only when
        // the rules are not for an integer.
        NumberInputField& field = c.rules.integer ? static_cast<NumberInputField&>(integer) : real;
        if (!c.rules.integer) {
            real.setDecimals(c.rules.decimals);
            real.setSinglePrecision(c.rules.single);
        }
        // Limits and pattern are set before acceptText, so the field judges the text by the same
        // rules as the entry.
        field.setLimits(c.rules.minimum, c.rules.maximum);
        field.setDisplayPattern(c.rules.pattern);
        const bool fieldTaken = field.acceptText(QString::fromLatin1(c.text));
        EXPECT_EQ(fieldTaken, taken) << c.text;
        EXPECT_EQ(entry.text(), field.text()) << c.text;
        EXPECT_EQ(entry.valueText(), field.valueText()) << c.text;
        EXPECT_EQ(taken, c.taken) << c.text;
        EXPECT_EQ(entry.text(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(entry.valueText(), QString::fromLatin1(c.value)) << c.text;
    }
}
