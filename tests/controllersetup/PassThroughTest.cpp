// A value changes only when the user changes it: the setup windows opened on a project whose items
// hold more decimals than their fields show, every field passed through with the Tab key and OK
// pressed, leave every item and every byte of the next Send All as they were; a typed value that
// rounds to the shown text is taken; a stored item outside its field's range is shown as stored
// and meets the field's check.
#include "TabRound.h"
#include "AxisSetupWindow.h"
#include "ControllerTransfers.h"
#include "IoConfigWindow.h"
#include "MiscSetupWindow.h"
#include "NumberText.h"
#include "ProjectBaseline.h"
#include "ProjectFileName.h"
#include "ProjectModel.h"
#include "ProjectOpen.h"
#include "SetupWindowSupport.h"
#include "TransferTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

using namespace kel;
using namespace kel::test;

namespace {

constexpr int kHO = 20;  // the home offset's record

// Items with more decimals than the axis window's fields show, on the first two axes.
const struct {
    const char* record;
    int index;
    const char* value;
} kFineItems[] = {
    {"SR", 34, "1.23456789,2.5"},       // stop rate, single precision
    {"JA", 13, "12.3456789,.0625"},     // jog fields, single precision
    {"JL", 14, "0.123456789,1.5"},      //
    {"JH", 15, "5.123456789,7.25"},     //
    {"MV", 36, "123.456789,50.0"},      // shown at single precision, stored as shown when typed
    {"AM", 37, ".0025,0.0015"},         // accel limit, three decimals
    {"BK", 32, "1.2345,0.00001"},       // backlash
    {"PV", 31, "2.718281828,3.14159"},  // PM Vmax
    {"BV", 47, "9.87654321,1"},         // break velocity
    {"MI", 51, "2.55,1.25"},            // motor current, one decimal
};

class PassThrough : public TransferLine {
protected:
    void SetType(const QString& type)
    {
        TransferLine::SetType(type);
        for (const auto& item : kFineItems)
            state.project.SetupParameterTable[static_cast<size_t>(item.index)].Value = QString::fromLatin1(item.value);
        state.project.SetupParameterTable[rec::PU].Value = QStringLiteral("25");
        state.project.SetupParameterTable[rec::DY].Value = QStringLiteral("007");
    }

    QByteArray SendAll()
    {
        DownloadToUnit(line, screens);
        EXPECT_FALSE(HasNotDownloadedMark(state));
        return controller().Download();
    }

    template <typename W> W& Show(W& w)
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // Each page of the window's tabs shown by a click on its tab, and passed through.
    static void TabThroughPages(QWidget& w, QTabWidget& tabs)
    {
        QTabBar* bar = tabs.tabBar();
        for (int page = 0; page < tabs.count(); ++page) {
            if (!tabs.isTabEnabled(page) || !tabs.isTabVisible(page))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
            if (tabs.currentIndex() != page)
                continue;
            FocusFirst(*tabs.currentWidget());
            TabRound(w);
        }
    }

    static void Click(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }

    // The axis window on every axis and page, the I/O and Misc windows: every field passed
    // through with the Tab key, then OK. An axis window that stays at OK is cancelled and told in
    // `axisStayed`.
    void Sweep();
    bool axisStayed = false;

    QString Item(int record, int axis) const { return GetAxisValue(record, state.project.SetupParameterTable, axis); }
};

TEST_F(PassThrough, EveryFieldPassedAndOkChangesNoItemAndNoByteOfTheNextSendAll)
{
    for (const char* type : {"Q3150", "K150", "Calyra23"}) {
        SCOPED_TRACE(type);
        SetType(QString::fromLatin1(type));
        // What the windows' own rules work out at load and OK is in force once OK took it.
        Sweep();
        // Passing through kept every decimal of the items the fields show rounded.
        for (const auto& item : kFineItems) {
            const QString name = QString::fromLatin1(item.record);
            if (name != "PV" && name != "MI") {  // the type's own rules on these
                EXPECT_EQ(state.project.SetupParameterTable[static_cast<size_t>(item.index)].Value,
                          QString::fromLatin1(item.value))
                    << item.record;
            }
        }
        const QByteArray before = SendAll();
        prompts.shown.clear();
        const SetupParameterTable table = state.project.SetupParameterTable;

        Sweep();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, table[i].Value) << "record " << i;
        EXPECT_EQ(SendAll(), before);
    }
}

void PassThrough::Sweep()
{
    {
        AxisSetupWindow axis(state, std::function<void()>());
        Show(axis);
        for (int a = 0; a < axis.logic().enabledAxisButtons; ++a) {
            Click(axis, QStringLiteral("AxisNum%1").arg(a).toLatin1().constData());
            TabThroughPages(axis, axis.tabs());
        }
        Click(axis, "AxisMnuOK0");
        axisStayed = axis.isVisible();
        if (axisStayed)
            Click(axis, "AxisMnuCancel0");
    }
    {
        IoConfigWindow io(state);
        Show(io);
        TabRound(io);
        Click(io, "IO_OKButton");
    }
    {
        MiscSetupWindow misc(state);
        Show(misc);
        TabRound(misc);
        Click(misc, "cmdOK");
    }
}

struct OddItem {
    const char* mnemonic;
    const char* value;  // the whole record; empty: the file does not hold it
};

// Items a file holds beyond what the windows show or keep by their own rules: absent, with
// decimals a field does not show, outside a field's range or a list, fixed by another item.
const std::vector<OddItem> kAbsent = {{"GR", ""}, {"JA", ""}, {"JL", ""}, {"JH", ""}, {"SR", ""}, {"MV", ""},
                                      {"ER", ""}, {"IR", ""}, {"BK", ""}, {"FA", ""}, {"FV", ""}, {"KI", ""},
                                      {"KP", ""}, {"KV", ""}, {"BV", ""}, {"FE", ""}};
const std::vector<OddItem> kFine = {{"ER", "2000.4,2000.6"}, {"FE", "750.5,0.5"}, {"IR", "25.5,1.5"},
                                    {"BK", "0.00001,2.5"},   {"MI", "2.55,1.25"}, {"AR", "2.5,3.5"},
                                    {"KP", "77.5,12.5"},     {"FV", "1.25,0.5"}};

struct OddFile {
    const char* type;
    std::vector<OddItem> items;
    std::vector<OddItem> written;   // the Part's own writes at OK
    const char* refusal = nullptr;  // the axis window stays at OK, with this message ("" none)
};

std::vector<OddFile> OddFiles()
{
    std::vector<OddFile> rows = {
        {"Q3150", {{"KP", "77,12.5"}, {"KI", "0.5,3"}, {"KV", "2.345,1"}, {"FA", "1.5,0"}}, {}},
        {"Calyra23", {{"AR", "40"}}, {}, ""},
        {"Q3150", {{"FE", "7000,-400000"}}, {}, "Following Error must be a positive integer."},
        // A listed motor fixes the encoder resolution; a linear motor's code its resolution, and
        // its distance list the unit shown ("revs" is none of its units: "µm").
        {"Q3140", {{"MT", "1"}, {"MR", "5"}, {"ER", "4321"}}, {{"ER", "8000"}}},
        {"Q3140", {{"MT", "-3"}, {"MR", "1000"}, {"ER", "0"}}, {{"MR", "500"}, {"DU", "16"}}},
        {"Q3150",
         {{"MT", "1,-3"}, {"MR", "5,1000"}, {"ER", "4321,0"}},
         {{"ER", "8000,0"}, {"MR", "5,500"}, {"DU", "1,16"}}},
        // A linear motor with a resolution code of no linear entry: the one its code implies.
        {"Q3150",
         {{"MT", "0,-3"}, {"MR", "5,8"}, {"ER", "8000,4321"}},
         {{"ER", "8000,0"}, {"MR", "5,500"}, {"DU", "1,16"}}},
        // Codes outside their lists stay.
        {"K150", {{"EL", "7,1"}, {"EM", "9,0"}, {"MR", "99,8"}}, {}},
        // I/O records the I/O window would build otherwise: an output letter in an opto input's
        // half, a short power-up state record.
        {"V5140", {{"OD", "PPPPPPPPA-------"}, {"OE", "P,10"}}, {}},
        {"Calyra", {{"OE", "P,1"}}, {}},
        // The Part's own writes: a current over the field's maximum, a disabled field.
        {"Calyra23", {{"MI", "8"}}, {{"MI", "0"}}},
        {"V5150", {{"IT", "5,-10"}}, {{"IT", "0,0"}}},
    };
    for (const char* type : {"K140", "K150", "Q3140", "Q3150", "V5140", "V5150", "Calyra", "Calyra240V", "Calyra23"}) {
        rows.push_back({type, kAbsent, {}});
        rows.push_back({type, kFine, {}});
    }
    return rows;
}

// A file of each command-language type holding odd items, opened, passed through in every window
// (each axis and page of the axis window, the I/O and Misc windows) and OK pressed: saved again,
// it is the file opened but for the Part's own writes.
TEST_F(PassThrough, AnOpenedFileIsSavedAsItWasButForThePartsOwnWrites)
{
    int rowNumber = 0;
    for (const OddFile& row : OddFiles()) {
        SCOPED_TRACE(row.type);
        SCOPED_TRACE(rowNumber++);
        SetType(QString::fromLatin1(row.type));
        Sweep();  // the windows' own rules in force on the type's defaults
        for (const OddItem& item : row.items)
            state.project.SetupParameterTable[static_cast<size_t>(RecordOf(item.mnemonic))].Value =
                QString::fromLatin1(item.value);
        const QString file = dir.filePath(QStringLiteral("odd.kel"));
        ASSERT_TRUE(SaveProjectFile(state, file));
        ASSERT_EQ(OpenProjectSequence(state, file, OpenSteps{}), OpenResult::Read);
        for (const OddItem& item : row.items)
            ASSERT_EQ(state.project.SetupParameterTable[static_cast<size_t>(RecordOf(item.mnemonic))].Value,
                      QString::fromLatin1(item.value))
                << item.mnemonic;
        SetupParameterTable expected = state.project.SetupParameterTable;
        for (const OddItem& item : row.written)
            expected[static_cast<size_t>(RecordOf(item.mnemonic))].Value = QString::fromLatin1(item.value);
        prompts.shown.clear();

        Sweep();
        EXPECT_EQ(axisStayed, row.refusal != nullptr);
        if (row.refusal && *row.refusal) {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, row.refusal);
        } else {
            EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        }
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, expected[i].Value)
                << qPrintable(SetupMnemonic(static_cast<int>(i))) << " record " << i;
        const QByteArray saved = SavedProject(QStringLiteral("saved.kel"));
        state.project.SetupParameterTable = expected;
        EXPECT_EQ(saved, SavedProject(QStringLiteral("saved.kel")));
    }
}

// Axis 2 items (axis 1 on a one-axis type) outside what their lists, options, toggles and check
// boxes show, with the items their rules would reset (resolution -> following error and gains;
// a tick -> in-range window).
const struct {
    const char* type;
    std::vector<std::pair<int, const char*>> items;  // record, the axis's item
} kOutsideTheirLists[] = {
    {"V5150", {{1, "99"}, {26, "5000"}}},                                  // MR, FE
    {"V5150", {{24, "9"}}},                                                // EM
    {"V5150", {{4, "40"}, {3, "7"}, {2, "-2"}, {16, "2"}}},                // DU, VU, AU, JE
    {"K150", {{45, "7"}, {46, "-1"}, {29, "5"}, {12, "0.5"}, {35, "2"}}},  // EL, FL, HM, ET, MD
    // MR, FE, KP, CU, AH, AW, IR
    {"Q3150", {{1, "3"}, {26, "4321"}, {43, "77"}, {48, "3"}, {38, "1"}, {39, "3"}, {27, "2"}}},
    {"Calyra23", {{50, "X"}, {52, "5"}, {54, "2"}, {53, "-1"}}},  // MH, WA, IL, RE
    // Motor codes the motor list does not have, with what a motor's defaults would reset: MT,
    // MR, FE, KP, HM, MV.
    // below the linear motors; the distance unit one of the linear list's, which it shows
    {"Q3150", {{0, "-60"}, {1, "1000"}, {26, "4321"}, {43, "77"}, {29, "2"}, {36, "12"}, {4, "16"}}},
    {"Q3150", {{0, "40"}, {1, "5"}, {26, "4321"}, {43, "77"}}},  // no servo code
    {"Q3150", {{0, "9.4"}}},                                     // "Other", written with decimals
    {"V5150", {{0, "12"}, {26, "5000"}}},                        // no code of a stepper type
    {"K150", {{0, "0"}, {29, "1"}}},                             // nor of an indexer
    // Home offsets shown rounded or in another form: HO.
    {"K150", {{20, "-12.34567"}}},
    {"V5150", {{20, "1.50"}}},
    {"Q3150", {{20, "+7"}}},
    {"Calyra23", {{20, "2e3"}}},
};

// I/O function letters the row's list does not know (opto inputs from the ninth letter on).
const struct {
    const char* type;
    int record;
    int at;
} kIoOutsideTheirLists[] = {{"V5150", rec::ID, 2}, {"Q3150", rec::OD, 0}, {"K150", rec::ID, 9}, {"Q3140", rec::ID, 5}};

TEST_F(PassThrough, ItemsOutsideTheirListsStayAsStoredThroughEveryAxisAndOk)
{
    std::vector<std::pair<const char*, std::function<void(SetupParameterTable&)>>> rows;
    for (const auto& row : kOutsideTheirLists)
        rows.emplace_back(row.type, [this, &row](SetupParameterTable& t) {
            const int axis = state.project.AxisCount > 1 ? 1 : 0;
            for (const auto& [record, value] : row.items)
                SetAxisValue(QString::fromLatin1(value), record, axis, t);
        });
    for (const auto& row : kIoOutsideTheirLists)
        rows.emplace_back(row.type, [&row](SetupParameterTable& t) {
            QString& letters = t[static_cast<size_t>(row.record)].Value;
            ASSERT_GT(letters.size(), row.at);
            letters[row.at] = u'Z';
        });
    int rowNumber = 0;
    // Display codes the type's list does not have.
    for (const char* type : {"Calyra23", "Q3150"})
        rows.emplace_back(type, [](SetupParameterTable& t) { t[rec::DF].Value = QStringLiteral("9,16,-1,2"); });
    // Stop-scan settings that are no string of seven 0s and 1s.
    for (const char* sn : {"10", "abc1xyz99", "1111111111", "1x0"})
        rows.emplace_back("K150", [sn](SetupParameterTable& t) { t[rec::SN].Value = QString::fromLatin1(sn); });
    for (const auto& [type, edit] : rows) {
        SCOPED_TRACE(type);
        SCOPED_TRACE(rowNumber++);
        SetType(QString::fromLatin1(type));
        Sweep();  // the windows' own rules in force
        edit(state.project.SetupParameterTable);
        const QByteArray before = SendAll();
        const QByteArray file = SavedProject(QStringLiteral("passed.kel"));
        const SetupParameterTable table = state.project.SetupParameterTable;
        prompts.shown.clear();

        Sweep();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, table[i].Value) << "record " << i;
        EXPECT_EQ(SavedProject(QStringLiteral("passed.kel")), file);
        RefreshNotDownloadedMark(state);
        EXPECT_FALSE(HasNotDownloadedMark(state));
        EXPECT_EQ(SendAll(), before);
    }
}

// A motor code the motor list does not have shows no entry and is kept through the axis selection;
// the user's own choice of a motor runs the list's rule and its defaults.
TEST_F(PassThrough, AMotorCodeTheListDoesNotHaveIsKeptUntilTheUserChoosesAMotor)
{
    SetType(QStringLiteral("Q3150"));
    SetAxisValue(QStringLiteral("-60"), rec::MT, 1, state.project.SetupParameterTable);
    SetAxisValue(QStringLiteral("4321"), rec::FE, 1, state.project.SetupParameterTable);
    AxisSetupWindow axis(state, std::function<void()>());
    Show(axis);
    Click(axis, "AxisNum1");
    auto* motor = axis.findChild<QComboBox*>(QStringLiteral("MotorCombo"));
    ASSERT_NE(motor, nullptr);
    EXPECT_EQ(motor->currentIndex(), -1);
    EXPECT_EQ(motor->currentText(), "");
    EXPECT_EQ(axis.findChild<QLineEdit*>(QStringLiteral("FolErrText"))->text(), "4321");
    Click(axis, "AxisNum0");
    Click(axis, "AxisNum1");
    EXPECT_EQ(motor->currentIndex(), -1);

    // The user picks the first motor, "None", with the keys: its defaults follow.
    axis.tabs().setCurrentIndex(0);
    motor->setFocus(Qt::TabFocusReason);
    QTest::keyClick(motor, Qt::Key_Down);
    ASSERT_EQ(motor->currentIndex(), 0);
    EXPECT_EQ(axis.findChild<QLineEdit*>(QStringLiteral("FolErrText"))->text(), "8000");
    Click(axis, "AxisMnuOK0");
    EXPECT_EQ(Item(rec::MT, 1), "0");
    EXPECT_EQ(Item(rec::FE, 1), "8000");
}

// A stored home offset the box's check would refuse is shown and kept through the axis selection
// and the pages; it meets the check at OK, which puts in the 0 the next OK takes.
TEST_F(PassThrough, AStoredHomeOffsetMeetsItsCheckAtOkOnly)
{
    SetType(QStringLiteral("V5150"));
    SetAxisValue(QStringLiteral("1234567890"), kHO, 1, state.project.SetupParameterTable);
    AxisSetupWindow axis(state, std::function<void()>());
    Show(axis);
    auto* box = axis.findChild<QLineEdit*>(QStringLiteral("HomeOffsetText"));
    ASSERT_NE(box, nullptr);
    Click(axis, "AxisNum1");
    TabThroughPages(axis, axis.tabs());
    EXPECT_EQ(box->text(), "1234567890");
    EXPECT_TRUE(prompts.shown.empty());
    axis.tabs().setCurrentIndex(0);
    Click(axis, "AxisMnuOK0");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Home offset must be less than 9 digits");
    EXPECT_TRUE(axis.isVisible());
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(Item(kHO, 1), "1234567890");
    Click(axis, "AxisMnuOK0");
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_FALSE(axis.isVisible());
    EXPECT_EQ(Item(kHO, 1), "0");
}

// A stop-scan box the user ticks writes the seven boxes; until then the item stays as stored.
TEST_F(PassThrough, AStopScanTickWritesTheSevenBoxes)
{
    SetType(QStringLiteral("K150"));
    state.project.SetupParameterTable[rec::SN].Value = QStringLiteral("1x");
    MiscSetupWindow misc(state);
    Show(misc);
    auto* esc = misc.findChild<QAbstractButton*>(QStringLiteral("cbScanStop0"));
    ASSERT_NE(esc, nullptr);
    EXPECT_TRUE(esc->isChecked());
    for (int k = 1; k < 7; ++k)
        EXPECT_FALSE(misc.findChild<QAbstractButton*>(QStringLiteral("cbScanStop%1").arg(k))->isChecked()) << k;
    Click(misc, "cbScanStop2");
    Click(misc, "cmdOK");
    EXPECT_EQ(state.project.SetupParameterTable[rec::SN].Value, "1010000");
}

// The resolution list and the encoder mode show no entry for a stored code they do not have; the
// user's own choice in them runs their rules.
TEST_F(PassThrough, AListShowsNoEntryForAStoredCodeAndTheUsersChoiceRunsItsRule)
{
    SetType(QStringLiteral("V5150"));
    SetAxisValue(QStringLiteral("99"), rec::MR, 1, state.project.SetupParameterTable);
    SetAxisValue(QStringLiteral("5000"), rec::FE, 1, state.project.SetupParameterTable);
    SetAxisValue(QStringLiteral("9"), rec::EM, 1, state.project.SetupParameterTable);
    AxisSetupWindow axis(state, std::function<void()>());
    Show(axis);
    Click(axis, "AxisNum1");
    auto* resolution = axis.findChild<QComboBox*>(QStringLiteral("MotorResCombo"));
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->currentIndex(), -1);
    EXPECT_EQ(resolution->currentText(), "");
    EXPECT_EQ(axis.findChild<QLineEdit*>(QStringLiteral("FolErrText"))->text(), "5000");
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(axis.findChild<QAbstractButton*>(QStringLiteral("LoopBtn%1").arg(i))->isChecked()) << i;

    // The user picks "200" with the keys: the list's rule sets the following error.
    axis.tabs().setCurrentIndex(0);
    resolution->setFocus(Qt::TabFocusReason);
    QTest::keyClick(resolution, Qt::Key_Down);
    EXPECT_EQ(resolution->currentText(), "200");
    EXPECT_EQ(axis.findChild<QLineEdit*>(QStringLiteral("FolErrText"))->text(), "8000");
    axis.tabs().setCurrentIndex(1);
    Click(axis, "LoopBtn1");
    Click(axis, "AxisMnuOK0");
    EXPECT_EQ(Item(rec::MR, 1), "0");
    EXPECT_EQ(Item(rec::FE, 1), "8000");
    EXPECT_EQ(Item(rec::EM, 1), "1");
}

// A stored following error outside the field's range is kept through the axis selection and the
// resolution list's load, and meets the field's check at OK (or on leaving the field).
TEST_F(PassThrough, AFollowingErrorOutsideItsRangeIsKeptAndMeetsItsCheckAtOk)
{
    SetType(QStringLiteral("V5150"));
    SetAxisValue(QStringLiteral("99"), rec::MR, 1, state.project.SetupParameterTable);
    SetAxisValue(QStringLiteral("-400000"), rec::FE, 1, state.project.SetupParameterTable);
    const SetupParameterTable table = state.project.SetupParameterTable;
    AxisSetupWindow axis(state, std::function<void()>());
    Show(axis);
    Click(axis, "AxisNum1");
    EXPECT_EQ(Val(axis.findChild<QLineEdit*>(QStringLiteral("FolErrText"))->text().remove(u',')), -400000);
    EXPECT_TRUE(prompts.shown.empty());
    Click(axis, "AxisMnuOK0");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Following Error must be a positive integer.");
    EXPECT_TRUE(axis.isVisible());
    Click(axis, "AxisMnuCancel0");
    for (const int record : {rec::MR, rec::FE, rec::KP, rec::KI, rec::KV})
        EXPECT_EQ(state.project.SetupParameterTable[static_cast<size_t>(record)].Value,
                  table[static_cast<size_t>(record)].Value)
            << "record " << record;
}

TEST_F(PassThrough, ATypedValueThatRoundsToTheShownTextIsTaken)
{
    SetType(QStringLiteral("Q3150"));
    AxisSetupWindow axis(state, std::function<void()>());
    Show(axis);
    axis.tabs().setCurrentIndex(3);  // Jog
    auto* high = axis.findChild<QLineEdit*>(QStringLiteral("JogHighText"));
    ASSERT_EQ(high->text(), "5.123457");
    high->setFocus(Qt::MouseFocusReason);
    high->selectAll();
    QTest::keyClicks(high, QStringLiteral("5.123457"));
    QTest::keyClick(high, Qt::Key_Tab);
    Click(axis, "AxisMnuOK0");
    EXPECT_EQ(Item(15, 0), "5.123457");
    EXPECT_EQ(Item(15, 1), "7.25");
}

TEST_F(PassThrough, AStoredItemOutsideItsRangeIsShownAsStoredAndMeetsTheCheckAtOk)
{
    SetType(QStringLiteral("Q3150"));
    state.project.SetupParameterTable[36].Value = QStringLiteral("50,20000000");  // MV, at most 10000000
    AxisSetupWindow axis(state, std::function<void()>());
    Show(axis);
    auto* mv = axis.findChild<QLineEdit*>(QStringLiteral("MaxVelocityText"));
    ASSERT_EQ(mv->text(), "50");
    Click(axis, "AxisNum1");
    // Axis 2's own item, never axis 1's value.
    EXPECT_EQ(Val(mv->text()), 20000000);
    EXPECT_TRUE(prompts.shown.empty());
    Click(axis, "AxisMnuOK0");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Max velocity must be a positive number.");
    EXPECT_TRUE(axis.isVisible());
    EXPECT_EQ(Item(36, 1), "20000000");
}

TEST_F(PassThrough, AMiscReloadShowsTheNewProjectsValuesEvenOutsideTheirRange)
{
    SetType(QStringLiteral("Q3150"));
    MiscSetupWindow misc(state);
    Show(misc);
    auto* pu = misc.findChild<QLineEdit*>(QStringLiteral("PowerUpText"));
    ASSERT_NE(pu, nullptr);
    EXPECT_EQ(pu->text(), "25");
    state.project.SetupParameterTable[rec::PU].Value = QStringLiteral("999");  // at most 400
    misc.reload();
    EXPECT_EQ(pu->text(), "999");
    // OK meets the check: the field offers its limit and the window stays; the next OK takes it.
    Click(misc, "cmdOK");
    EXPECT_TRUE(misc.isVisible());
    EXPECT_EQ(pu->text(), "400");
    EXPECT_EQ(state.project.SetupParameterTable[rec::PU].Value, "999");
    Click(misc, "cmdOK");
    EXPECT_EQ(state.project.SetupParameterTable[rec::PU].Value, "400");
}

}  // namespace
