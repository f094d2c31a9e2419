// The axis window's items as a file holds them: an edit on axis 2 is stored and sent whatever
// number of items the value has, and an edit of a value with fewer items than the unit has axes
// writes every axis as that axis showed it; an item the user did not edit keeps its text, spaces
// included; a linear motor's unit lists write the units they show. Each case opens a hand-written file, is
// driven as a user drives the window, and ends in the saved file and a Send All to the unit.
#include "AxisSetupWindow.h"
#include "ProjectFileName.h"
#include "ProjectModel.h"
#include "SetupFileLine.h"
#include "TabRound.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

using namespace kel;
using namespace kel::test;

namespace {

const char* const kCommandTypes[] = {"K140",  "K150",   "Q3140",      "Q3150",   "V5140",
                                     "V5150", "Calyra", "Calyra240V", "Calyra23"};

class AxisItems : public SetupFileLine {
protected:
    std::unique_ptr<AxisSetupWindow> OpenAxisWindow()
    {
        auto w = std::make_unique<AxisSetupWindow>(state, std::function<void()>());
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    static void Click(QWidget& w, const QString& name)
    {
        auto* b = w.findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << qPrintable(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }

    static void ShowPage(AxisSetupWindow& w, int page)
    {
        QTabBar* bar = w.tabs().tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
        ASSERT_EQ(w.tabs().currentIndex(), page);
    }

    // Every axis and every page of the axis window passed through with the Tab key, then OK.
    void PassThroughAxisWindow()
    {
        auto w = OpenAxisWindow();
        for (int a = 0; a < w->logic().enabledAxisButtons; ++a) {
            Click(*w, QStringLiteral("AxisNum%1").arg(a));
            for (int page = 0; page < w->tabs().count(); ++page) {
                if (!w->tabs().isTabEnabled(page))
                    continue;
                ShowPage(*w, page);
                FocusFirst(*w->tabs().currentWidget());
                TabRound(*w);
            }
        }
        Click(*w, QStringLiteral("AxisMnuOK0"));
        EXPECT_FALSE(w->isVisible());
    }
};

enum class Act { Type, Click, Choose };

// An edit on axis 2 of a two-axis type: the control, how the user edits it, and the item it gives.
struct AxisEdit {
    const char* type;
    const char* mnemonic;
    int page;
    const char* control;
    Act act;
    const char* input;  // typed text, or the list entry chosen
    const char* item;
};

const AxisEdit kAxisEdits[] = {
    {"V5150", "SR", 0, "StopDecelText", Act::Type, "25", "25"},
    {"V5150", "ER", 1, "EResText", Act::Type, "25", "25"},
    {"V5150", "FE", 1, "FolErrText", Act::Type, "25", "25"},
    {"V5150", "IR", 1, "PMDeadBandText", Act::Type, "25", "25"},
    {"V5150", "EM", 1, "LoopBtn2", Act::Click, nullptr, "2"},
    {"V5150", "MV", 2, "MaxVelocityText", Act::Type, "25", "25"},
    {"V5150", "BK", 2, "BacklashText", Act::Type, "25", "25"},
    {"V5150", "AM", 2, "ExcelLimitText", Act::Type, "25", "25"},
    {"V5150", "JA", 3, "JogAccelText", Act::Type, "25", "25"},
    {"V5150", "JL", 3, "JogLowText", Act::Type, "25", "25"},
    {"V5150", "JH", 3, "JogHighText", Act::Type, "25", "25"},
    {"K150", "EL", 0, "MotorEnablePolarityRB1", Act::Click, nullptr, "1"},
    {"K150", "FE", 1, "FolErrText", Act::Type, "25", "25"},
    {"K150", "HM", 4, "OptHomeMode2", Act::Click, nullptr, "2"},
    {"K150", "HO", 4, "HomeOffsetText", Act::Type, "25", "25"},
    {"Q3150", "IR", 1, "InRangeText", Act::Type, "25", "25"},
    {"Q3150", "IT", 1, "InRangeTimeText", Act::Type, "25", "25"},
    {"Q3150", "JE", 3, "JogEnableCombo", Act::Choose, "Yes", "1"},
    {"Q3150", "KV", 5, "KVGainText", Act::Type, "25", "25"},
    {"Q3150", "KP", 5, "KPGainText", Act::Type, "25", "25"},
    {"Q3150", "KI", 5, "KiGainText", Act::Type, "25", "25"},
    {"Q3150", "FV", 5, "FeedFwdVelText", Act::Type, "25", "25"},
    {"Q3150", "FA", 5, "FeedFwdAccelText", Act::Type, "25", "25"},
    {"Q3150", "BV", 6, "BreakVelocityText", Act::Type, "25", "25"},
};

// What the file holds, and what the value becomes with item x edited on axis 2: the value grows to
// that axis, an item between taking what the window showed for it.
const struct {
    const char* file;  // empty: the file does not hold the command
    const char* stored;
} kHeld[] = {{"10", "10,%1"}, {"", "0,%1"}, {"10,20", "10,%1"}};

TEST_F(AxisItems, AnEditOnAxis2IsStoredAndSentWhateverTheItemsTheFileHolds)
{
    for (const AxisEdit& edit : kAxisEdits) {
        for (const auto& held : kHeld) {
            SCOPED_TRACE(edit.type);
            SCOPED_TRACE(edit.mnemonic);
            SCOPED_TRACE(held.file);
            SetType(QString::fromLatin1(edit.type));
            {  // the window's own rules in force
                auto w = OpenAxisWindow();
                Click(*w, QStringLiteral("AxisNum1"));
                Click(*w, QStringLiteral("AxisMnuOK0"));
            }
            OpenFile({{edit.mnemonic, held.file}});
            // The reader joins a one-item line of a record the open keeps (AM, HM) with the value
            // held before: the project holds the file's value as written all the same.
            state.project.SetupParameterTable[static_cast<size_t>(RecordOf(edit.mnemonic))].Value =
                QString::fromLatin1(held.file);
            prompts.shown.clear();
            SetupParameterTable expected = state.project.SetupParameterTable;
            const QString stored = QString::fromLatin1(held.stored).arg(QLatin1String(edit.item));
            expected[static_cast<size_t>(RecordOf(edit.mnemonic))].Value = stored;

            auto w = OpenAxisWindow();
            Click(*w, QStringLiteral("AxisNum1"));
            ShowPage(*w, edit.page);
            const QString control = QString::fromLatin1(edit.control);
            switch (edit.act) {
            case Act::Type: {
                QLineEdit* field = w->findChild<QLineEdit*>(control);
                ASSERT_NE(field, nullptr);
                TypeInto(field, QString::fromLatin1(edit.input));
                QTest::keyClick(field, Qt::Key_Tab);
                break;
            }
            case Act::Click: Click(*w, control); break;
            case Act::Choose: Choose(w->findChild<QComboBox*>(control), QString::fromLatin1(edit.input)); break;
            }
            Click(*w, QStringLiteral("AxisMnuOK0"));
            ASSERT_FALSE(w->isVisible());
            EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(state.project.SetupParameterTable[i].Value, expected[i].Value)
                    << qPrintable(SetupMnemonic(static_cast<int>(i)));
            EXPECT_EQ(SentLine(SendAll(), edit.mnemonic), QByteArray(edit.mnemonic) + ':' + stored.toLatin1());

            // The next opening shows the edit on axis 2, and the first axis as it was.
            w = OpenAxisWindow();
            Click(*w, QStringLiteral("AxisNum1"));
            ShowPage(*w, edit.page);
            if (edit.act == Act::Type) {
                EXPECT_EQ(w->findChild<QLineEdit*>(control)->text(), edit.input);
            }
            Click(*w, QStringLiteral("AxisMnuCancel0"));
        }
    }
}

// Items with spaces around their commas, as a hand-written file holds them.
const std::vector<std::pair<const char*, const char*>> kSpaced = {
    {"SR", "10 , 20"}, {"JH", "5 ,6"}, {"FE", "7000 , 8000"}, {"MV", "50,  60"}, {"EM", "0 , 1"}, {"DU", "1 ,2"}};

TEST_F(AxisItems, AnItemTheUserDidNotEditKeepsItsSpacesInTheFileAndOnTheWire)
{
    for (const char* type : kCommandTypes) {
        SCOPED_TRACE(type);
        SetType(QString::fromLatin1(type));
        PassThroughAxisWindow();  // the window's own rules in force
        // The file's lines read "SR: 10 , 20": spaces after the colon too, which the reader drops.
        OpenFile(kSpaced, [](const QByteArray& value) { return ' ' + value; });
        for (const auto& [mnemonic, value] : kSpaced)
            ASSERT_EQ(Value(mnemonic), value) << mnemonic;
        const SetupParameterTable opened = state.project.SetupParameterTable;
        const QByteArray file = SavedProject(QStringLiteral("spaced.kel"));
        const QByteArray sent = SendAll();
        for (const auto& [mnemonic, value] : kSpaced)
            ASSERT_EQ(SentLine(sent, mnemonic), QByteArray(mnemonic) + ':' + value);

        PassThroughAxisWindow();
        for (size_t i = 0; i < opened.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, opened[i].Value)
                << qPrintable(SetupMnemonic(static_cast<int>(i)));
        EXPECT_EQ(SavedProject(QStringLiteral("spaced.kel")), file);
        EXPECT_EQ(SendAll(), sent);

        // One item edited, on the last axis: the other items keep their text.
        const bool twoAxes = state.project.AxisCount > 1;
        auto w = OpenAxisWindow();
        if (twoAxes)
            Click(*w, QStringLiteral("AxisNum1"));
        QLineEdit* stopRate = w->findChild<QLineEdit*>(QStringLiteral("StopDecelText"));
        ASSERT_NE(stopRate, nullptr);
        TypeInto(stopRate, QStringLiteral("25"));
        QTest::keyClick(stopRate, Qt::Key_Tab);
        Click(*w, QStringLiteral("AxisMnuOK0"));
        const QString edited = twoAxes ? QStringLiteral("10 ,25") : QStringLiteral("25, 20");
        EXPECT_EQ(Value("SR"), edited);
        for (const auto& [mnemonic, value] : kSpaced) {
            if (QLatin1String(mnemonic) != QLatin1String("SR")) {
                EXPECT_EQ(Value(mnemonic), value) << mnemonic;
            }
        }
        const QByteArray next = SendAll();
        EXPECT_EQ(SentLine(next, "SR"), "SR:" + edited.toLatin1());
        EXPECT_EQ(SentLine(next, "JH"), "JH:5 ,6");
    }
}

// A linear motor's lists hold its own units only: a stored DU "1" (revs) and VU "2" (rps) show
// "µm" and "µm/sec", and OK stores those, as the unit is then told.
TEST_F(AxisItems, ALinearMotorsUnitListsWriteTheUnitsTheyShow)
{
    const QString micro = QString::fromUtf8("\xc2\xb5m");
    SetType(QStringLiteral("Q3150"));
    OpenFile({{"MT", "-1,1"}, {"DU", "1,1"}, {"VU", "2,2"}, {"AU", "2,2"}});
    auto w = OpenAxisWindow();
    ShowPage(*w, 2);
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("DistanceCombo"))->currentText(), micro);
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("VelocityCombo"))->currentText(), micro + "/sec");
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("AccelerationCombo"))->currentText(), "seconds");
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("DistUnitsText1"))->text(), '(' + micro + ')');
    // The rotary motor of axis 2 shows its stored units.
    Click(*w, QStringLiteral("AxisNum1"));
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("DistanceCombo"))->currentText(), "revs");
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("VelocityCombo"))->currentText(), "rps");
    Click(*w, QStringLiteral("AxisMnuOK0"));
    EXPECT_EQ(Value("DU"), "16,1");
    EXPECT_EQ(Value("VU"), "0,2");
    EXPECT_EQ(Value("AU"), "2,2");
    const QByteArray sent = SendAll();
    EXPECT_EQ(SentLine(sent, "DU"), "DU:16,1");
    EXPECT_EQ(SentLine(sent, "VU"), "VU:0,2");

    // An absent item stays absent until the user chooses.
    OpenFile({{"MT", "-1"}, {"DU", ""}, {"VU", ""}});
    w = OpenAxisWindow();
    Click(*w, QStringLiteral("AxisMnuOK0"));
    EXPECT_EQ(Value("DU"), "");
    EXPECT_EQ(Value("VU"), "");
}

// What a control shows: a field's text, or a list's entry (empty for none).
QString Shown(const QWidget& w, const char* control)
{
    const QString name = QString::fromLatin1(control);
    if (auto* list = w.findChild<QComboBox*>(name))
        return list->currentText();
    auto* field = w.findChild<QLineEdit*>(name);
    return field ? field->text() : QStringLiteral("?");
}

// An edit of a value with fewer items than the unit has axes writes an item for every axis, each
// other one what the window showed on its own axis, from that axis's own motor and lists: no axis
// takes another's item, nor a code its list never offered. An axis whose list showed no entry gets
// an empty item, which shows none again. A second OK with nothing edited changes nothing.
TEST_F(AxisItems, AnEditWritesEveryAxisAsItsOwnAxisShowedIt)
{
    const struct Case {
        const char* name;
        const char* type;
        std::vector<std::pair<const char*, const char*>> file;
        int axis;  // the axis edited
        int page;
        const char* control;
        Act act;
        const char* input;
        const char* otherShown;  // what the control shows on the other axis, before and after
        std::vector<std::pair<const char*, const char*>> stored;  // the first is the value edited
    } cases[] = {
        {"one item, axis 1 edited",
         "V5150",
         {{"SR", "10"}},
         0,
         0,
         "StopDecelText",
         Act::Type,
         "25",
         "10",
         {{"SR", "25,10"}}},
        {"DU absent, axis 1 rotary, axis 2 linear",
         "Q3150",
         {{"MT", "1,-1"}, {"MR", "5,5"}, {"DU", ""}},
         1,
         2,
         "DistanceCombo",
         Act::Choose,
         "mm",
         "steps",
         {{"DU", "0,6"}, {"MT", "1,-1"}}},
        {"DU absent, axis 1 linear, axis 2 rotary",
         "Q3150",
         {{"MT", "-1,1"}, {"DU", ""}},
         1,
         2,
         "DistanceCombo",
         Act::Choose,
         "revs",
         "\xc2\xb5m",
         {{"DU", "16,1"}}},
        {"MR absent, axis 2 linear",
         "Q3150",
         {{"MT", "1,-1"}, {"MR", ""}},
         1,
         0,
         "MotorResCombo",
         Act::Choose,
         "0.5\xc2\xb5m",
         "",
         {{"MR", ",50"}, {"MT", "1,-7"}, {"ER", "8000,0"}}},
        {"MR absent, axis 1 linear",
         "Q3150",
         {{"MT", "-1,1"}, {"MR", ""}},
         0,
         0,
         "MotorResCombo",
         Act::Choose,
         "0.5\xc2\xb5m",
         "",
         {{"MR", "50,"}, {"MT", "-7,1"}, {"ER", "0,8000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.shown.clear();
        SetType(QString::fromLatin1(c.type));
        OpenFile(c.file);
        for (const auto& [mnemonic, value] : c.file)
            ASSERT_EQ(Value(mnemonic), value) << mnemonic;
        const QString other = QStringLiteral("AxisNum%1").arg(1 - c.axis);
        const QString edited = QStringLiteral("AxisNum%1").arg(c.axis);

        auto w = OpenAxisWindow();
        ShowPage(*w, c.page);
        Click(*w, other);
        EXPECT_EQ(Shown(*w, c.control), QString::fromUtf8(c.otherShown));
        Click(*w, edited);
        const QString input = QString::fromUtf8(c.input);
        if (c.act == Act::Type) {
            QLineEdit* field = w->findChild<QLineEdit*>(QLatin1String(c.control));
            ASSERT_NE(field, nullptr);
            TypeInto(field, input);
            QTest::keyClick(field, Qt::Key_Tab);
        } else {
            Choose(w->findChild<QComboBox*>(QLatin1String(c.control)), input);
        }
        Click(*w, QStringLiteral("AxisMnuOK0"));
        ASSERT_FALSE(w->isVisible());
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        for (const auto& [mnemonic, value] : c.stored)
            EXPECT_EQ(Value(mnemonic), value) << mnemonic;
        const auto& [mnemonic, value] = c.stored.front();
        const QByteArray line = QByteArray(mnemonic) + ':' + value;
        const QByteArray file = SavedProject(QStringLiteral("edited.kel"));
        EXPECT_EQ(FileLine(file, mnemonic), line);
        const QByteArray sent = SendAll();
        EXPECT_EQ(SentLine(sent, mnemonic), line);

        // The other axis shows what it showed; both axes passed through again and OK: nothing moves.
        const SetupParameterTable before = state.project.SetupParameterTable;
        w = OpenAxisWindow();
        ShowPage(*w, c.page);
        Click(*w, other);
        EXPECT_EQ(Shown(*w, c.control), QString::fromUtf8(c.otherShown));
        Click(*w, edited);
        EXPECT_EQ(Shown(*w, c.control), input);
        Click(*w, QStringLiteral("AxisMnuOK0"));
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, before[i].Value)
                << qPrintable(SetupMnemonic(static_cast<int>(i)));
        EXPECT_EQ(SavedProject(QStringLiteral("edited.kel")), file);
        EXPECT_EQ(SendAll(), sent);
        // The file reads back the same.
        ASSERT_EQ(OpenProjectSequence(state, dir.filePath(QStringLiteral("edited.kel")), OpenSteps{}),
                  OpenResult::Read);
        EXPECT_EQ(Value(mnemonic), value);
    }
}

// Stored items a number field cannot read as a number, as a hand-written file holds them: each is
// shown as stored, kept by an OK that edited nothing (also after the user passed through every
// field), and kept beside an edit of the other axis.
TEST_F(AxisItems, AStoredItemThatIsNoNumberStaysAsStored)
{
    const struct {
        const char* type;
        const char* mnemonic;
        int page;
        const char* control;
        const char* value;
    } cases[] = {
        {"V5150", "SR", 0, "StopDecelText", "\"1,5\",20"}, {"Q3150", "SR", 0, "StopDecelText", "\"1,5\",20"},
        {"V5150", "KP", 5, "KPGainText", "\"x\",10"},      {"Q3150", "KP", 5, "KPGainText", "\"x\",10"},
        {"V5150", "JL", 3, "JogLowText", "12abc,3"},       {"Q3150", "JL", 3, "JogLowText", "12abc,3"},
        {"Q3150", "IT", 1, "InRangeTimeText", "0x10,2"},   {"V5150", "FE", 1, "FolErrText", "1e999,7"},
        {"V5150", "MV", 2, "MaxVelocityText", "4 x ,9"},   {"Q3150", "BV", 6, "BreakVelocityText", "-,1"},
        {"K150", "HO", 4, "HomeOffsetText", "12abc,3"},    {"V5150", "HO", 4, "HomeOffsetText", "\"x\",3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.value);
        SetType(QString::fromLatin1(c.type));
        PassThroughAxisWindow();  // the window's own rules in force
        OpenFile({{c.mnemonic, c.value}});
        ASSERT_EQ(Value(c.mnemonic), c.value);
        prompts.shown.clear();
        const SetupParameterTable opened = state.project.SetupParameterTable;
        const QByteArray line = QByteArray(c.mnemonic) + ':' + c.value;
        const QString first = SetupValueItems(QString::fromLatin1(c.value)).first();

        auto w = OpenAxisWindow();
        if (w->tabs().isTabEnabled(c.page))
            ShowPage(*w, c.page);
        EXPECT_EQ(Shown(*w, c.control), first.trimmed());
        Click(*w, QStringLiteral("AxisMnuOK0"));
        ASSERT_FALSE(w->isVisible());
        PassThroughAxisWindow();
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        for (size_t i = 0; i < opened.size(); ++i)
            EXPECT_EQ(state.project.SetupParameterTable[i].Value, opened[i].Value)
                << qPrintable(SetupMnemonic(static_cast<int>(i)));
        EXPECT_EQ(FileLine(SavedProject(QStringLiteral("stored.kel")), c.mnemonic), line);
        EXPECT_EQ(SentLine(SendAll(), c.mnemonic), line);

        // 25 typed on axis 2.
        w = OpenAxisWindow();
        if (!w->tabs().isTabEnabled(c.page))
            continue;
        Click(*w, QStringLiteral("AxisNum1"));
        ShowPage(*w, c.page);
        QLineEdit* field = w->findChild<QLineEdit*>(QLatin1String(c.control));
        ASSERT_NE(field, nullptr);
        TypeInto(field, QStringLiteral("25"));
        QTest::keyClick(field, Qt::Key_Tab);
        Click(*w, QStringLiteral("AxisMnuOK0"));
        ASSERT_FALSE(w->isVisible());
        const QByteArray edited = QByteArray(c.mnemonic) + ':' + first.toLatin1() + ",25";
        EXPECT_EQ(QByteArray(c.mnemonic) + ':' + Value(c.mnemonic).toLatin1(), edited);
        EXPECT_EQ(FileLine(SavedProject(QStringLiteral("stored.kel")), c.mnemonic), edited);
        EXPECT_EQ(SentLine(SendAll(), c.mnemonic), edited);
    }
}

// An axis whose resolution list showed no entry keeps an empty item: the file's comment names no
// resolution for it.
TEST_F(AxisItems, TheCommentOfAnEmptyItemNamesNoEntry)
{
    SetType(QStringLiteral("Q3150"));
    OpenFile({{"MT", "1,-1"}, {"MR", ""}});
    auto w = OpenAxisWindow();
    Click(*w, QStringLiteral("AxisNum1"));
    ShowPage(*w, 0);
    Choose(w->findChild<QComboBox*>(QStringLiteral("MotorResCombo")), QString::fromUtf8("0.5\xc2\xb5m"));
    Click(*w, QStringLiteral("AxisMnuOK0"));
    ASSERT_EQ(Value("MR"), ",50");
    QByteArray line;
    for (const QByteArray& l : SavedProject(QStringLiteral("comment.kel")).split('\n'))
        if (l.startsWith("MR:"))
            line = l.trimmed();
    EXPECT_TRUE(line.startsWith("MR:,50 ")) << line.constData();
    EXPECT_TRUE(line.endsWith(" {Motor resolution: }")) << line.constData();
}

}  // namespace
