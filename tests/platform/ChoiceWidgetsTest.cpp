// Editable lists and option buttons driven by keys and clicks as a user drives them: typed text
// stays as typed, the list's Enter and leave rules see the real keys, a choice made again runs
// nothing, and the arrow keys choose the option they move to however its set was built.
#include "ChoiceWidgets.h"
#include "QtPrinters.h"
#include "SelectionWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

using namespace kel;

namespace {

struct Lists : ::testing::Test {
    QWidget window;
    QComboBox* list = new QComboBox(&window);
    QComboBox* plain = new QComboBox(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    EditableList* rules = nullptr;
    QStringList seen;  // what the hooks saw: "chosen 2", "enter 3600", "leave 3600"

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(plain);
        layout->addWidget(elsewhere);
        list->addItems({"200", "3600", "36000", "K17", "1000"});
        plain->addItems({"Inches", "mm", "revs"});
        rules = EditableList::Make(*list);
        rules->onChosen = [this] { seen << QStringLiteral("chosen %1").arg(list->currentIndex()); };
        rules->onEnter = [this] { seen << QStringLiteral("enter ") + list->currentText(); };
        rules->onLeave = [this] { seen << QStringLiteral("leave ") + list->currentText(); };
        OnListChosen(*plain, [this] { seen << QStringLiteral("plain %1").arg(plain->currentIndex()); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Clicks into the list and types over its text, keys going where the focus is.
    void Type(const QString& keys)
    {
        QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), list);
        list->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), keys);
    }

    // Picks an entry in the open drop-down with the mouse.
    static void Pick(QComboBox* box, int row)
    {
        box->showPopup();
        QAbstractItemView* view = box->view();
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
};

}  // namespace

TEST_F(Lists, TypedTextStaysAsTypedAndChoosesNothing)
{
    struct Case {
        const char* typed;
        const char* how;  // "leave" or "enter"
    };
    // Prefixes of entries ("3600" of "36000", "1" of "1000"), an entry's own text, a case-folded
    // entry, and text that is no entry.
    for (const Case c : {Case{"3600", "leave"}, Case{"1", "enter"}, Case{"k17", "leave"}, Case{"200", "enter"},
                         Case{"36000", "leave"}, Case{"new", "enter"}}) {
        SCOPED_TRACE(c.typed);
        SetComboIndex(*list, 2, {});
        seen.clear();
        Type(QString::fromLatin1(c.typed));
        if (QLatin1String(c.how) == QLatin1String("leave"))
            elsewhere->setFocus();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(list->currentText(), c.typed);
        EXPECT_EQ(list->currentIndex(), -1);  // typing leaves no entry chosen, a matching text neither
        EXPECT_EQ(list->count(), 5);          // nothing inserted
        EXPECT_EQ(seen, QStringList{QStringLiteral("%1 %2").arg(QLatin1String(c.how), QLatin1String(c.typed))});
    }
}

TEST_F(Lists, CaretStaysWhereTheUserTypes)
{
    SetComboIndex(*list, 3, {});
    QTest::mouseClick(list->lineEdit(), Qt::LeftButton);
    list->lineEdit()->setCursorPosition(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
    EXPECT_EQ(list->currentText(), "Kxy17");
    EXPECT_EQ(list->lineEdit()->cursorPosition(), 3);
}

TEST_F(Lists, OnlyAPickOfAnotherEntryIsAChoice)
{
    SetComboIndex(*list, 1, {});
    Pick(list, 1);  // the entry already chosen
    EXPECT_TRUE(seen.isEmpty());
    Pick(list, 3);
    EXPECT_EQ(seen, QStringList{"chosen 3"});

    // After typing, picking the entry that was shown before is a choice again.
    Type(QStringLiteral("99"));
    elsewhere->setFocus();
    seen.clear();
    Pick(list, 3);
    EXPECT_EQ(seen, QStringList{"chosen 3"});
    EXPECT_EQ(list->currentText(), "K17");

    // Arrow keys choose too; code that moved the index with its signals blocked is what the user
    // starts from.
    seen.clear();
    SetComboIndex(*list, 0, {});
    list->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(seen, QStringList{"chosen 1"});
}

TEST_F(Lists, PlainListRunsItsHandlerOnChangeOnly)
{
    plain->setFocus();
    SetComboIndex(*plain, 1, {});
    seen.clear();  // the editable list was left
    Pick(plain, 1);
    EXPECT_TRUE(seen.isEmpty());
    Pick(plain, 2);
    Pick(plain, 2);
    EXPECT_EQ(seen, QStringList{"plain 2"});
    SetComboIndex(*plain, 0, {});  // from code, signals blocked
    Pick(plain, 2);
    EXPECT_EQ(seen, (QStringList{"plain 2", "plain 2"}));
}

TEST_F(Lists, EnterWithoutARuleGoesOnToTheDefaultButton)
{
    rules->onEnter = nullptr;
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    // A dialog hands Enter to its default button; a plain widget window does not, so the key is
    // checked for reaching the window at all.
    struct Catch : QObject {
        int enters = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                ++enters;
            return false;
        }
    } catcher;
    window.installEventFilter(&catcher);
    Type(QStringLiteral("K1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(catcher.enters, 1);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentText(), "K1");
}

TEST_F(Lists, KeysTheListRefusesAreDiscarded)
{
    rules->acceptsKey = [](const QKeyEvent& k) { return k.text().at(0).isDigit(); };
    Type(QStringLiteral("3a6-0.0"));
    EXPECT_EQ(list->currentText(), "3600");
}

TEST_F(Lists, ARuleThatAsksDoesNotRunTheRulesAgain)
{
    // A rule that moves the focus (as its message box would) does not leave the list a second time.
    int leaves = 0;
    rules->onLeave = [&] {
        ++leaves;
        list->setFocus();
        elsewhere->setFocus();
    };
    Type(QStringLiteral("5"));
    elsewhere->setFocus();
    EXPECT_EQ(leaves, 1);
}

TEST(Options, AClickOnTheChosenOptionRunsNothing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QRadioButton* a = new QRadioButton(QStringLiteral("A"), &window);
    QRadioButton* b = new QRadioButton(QStringLiteral("B"), &window);
    // Options of a group that can show none chosen: a click would uncheck them.
    QRadioButton* c = new QRadioButton(QStringLiteral("C"), &window);
    QRadioButton* d = new QRadioButton(QStringLiteral("D"), &window);
    QButtonGroup loose;
    loose.setExclusive(false);
    for (QRadioButton* r : {c, d}) {
        r->setAutoExclusive(false);
        loose.addButton(r);
    }
    for (QRadioButton* r : {a, b, c, d})
        layout->addWidget(r);
    QStringList runs;
    for (QRadioButton* r : {a, b, c, d})
        OnOptionChosen(*r, [&runs, r] { runs << r->text(); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    SetChecked(*a, true, {});
    SetChecked(*c, true, {});
    QTest::mouseClick(a, Qt::LeftButton);
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(c->isChecked());  // stays chosen

    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mouseClick(b, Qt::LeftButton);
    b->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(runs, (QStringList{"B", "A"}));
}

// ---- Options under the arrow keys -------------------------------------------------------------

// How a window builds its set of options: Qt chooses on an arrow key by itself only in an
// exclusive set whose option left was chosen.
enum class SetKind {
    ExclusiveGroup,  // a button group, as the field kit builds one
    LooseGroup,      // a group that can show none chosen (the wizard's encoder modes)
    Frame,           // plain options in one frame
    LooseFrame,      // options in one frame that can all be clear (Comm Port Setup)
};

struct ArrowCase {
    const char* what;
    SetKind kind;
    bool inRow;    // side by side, as a stored move's options
    int chosen;    // -1: none shown chosen
    int disabled;  // -1: none
    int focus;     // the option that has the focus
    Qt::Key key;
    int focusAfter;
    const char* runs;  // the handlers that ran
    int chosenAfter;
    bool keyGoesOn;  // the window sees the key
};

TEST(Options, TheArrowKeysChooseTheOptionTheyMoveTo)
{
    const ArrowCase cases[] = {
        {"exclusive group", SetKind::ExclusiveGroup, false, 0, -1, 0, Qt::Key_Down, 1, "B", 1, false},
        {"loose group", SetKind::LooseGroup, false, 0, -1, 0, Qt::Key_Down, 1, "B", 1, false},
        {"frame", SetKind::Frame, false, 0, -1, 0, Qt::Key_Down, 1, "B", 1, false},
        {"loose frame", SetKind::LooseFrame, false, 0, -1, 0, Qt::Key_Down, 1, "B", 1, false},
        {"loose frame, up", SetKind::LooseFrame, false, 2, -1, 2, Qt::Key_Up, 1, "B", 1, false},
        {"none chosen", SetKind::ExclusiveGroup, false, -1, -1, 0, Qt::Key_Down, 1, "B", 1, false},
        {"none chosen, loose", SetKind::LooseGroup, false, -1, -1, 1, Qt::Key_Up, 0, "A", 0, false},
        {"focus on an option not chosen", SetKind::ExclusiveGroup, false, 2, -1, 0, Qt::Key_Down, 1, "B", 1, false},
        {"onto the chosen option", SetKind::LooseGroup, false, 1, -1, 0, Qt::Key_Down, 1, "", 1, false},
        {"a disabled option is passed", SetKind::ExclusiveGroup, false, 0, 1, 0, Qt::Key_Down, 2, "C", 2, false},
        {"in a row", SetKind::ExclusiveGroup, true, 1, -1, 1, Qt::Key_Right, 2, "C", 2, false},
        {"in a row, left", SetKind::LooseFrame, true, 1, -1, 1, Qt::Key_Left, 0, "A", 0, false},
        {"the end of a column", SetKind::LooseFrame, false, 2, -1, 2, Qt::Key_Down, 2, "", 2, true},
        {"the start of a column", SetKind::LooseGroup, false, 0, -1, 0, Qt::Key_Up, 0, "", 0, true},
        {"across a column", SetKind::ExclusiveGroup, false, 0, -1, 0, Qt::Key_Right, 0, "", 0, true},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* frame = new QGroupBox(QStringLiteral("Set"), &window);
        QBoxLayout* column = c.inRow ? static_cast<QBoxLayout*>(new QHBoxLayout(frame)) : new QVBoxLayout(frame);
        layout->addWidget(frame);
        layout->addWidget(new QLineEdit(&window));
        QButtonGroup group;
        group.setExclusive(c.kind == SetKind::ExclusiveGroup);
        const bool loose = c.kind == SetKind::LooseGroup || c.kind == SetKind::LooseFrame;
        std::vector<QRadioButton*> options;
        QString runs;
        for (const char* caption : {"A", "B", "C"}) {
            auto* o = new QRadioButton(QLatin1String(caption), frame);
            o->setAutoExclusive(!loose);
            if (c.kind == SetKind::ExclusiveGroup || c.kind == SetKind::LooseGroup)
                group.addButton(o);
            column->addWidget(o);
            options.push_back(o);
        }
        for (QRadioButton* o : options) {
            OnOptionChosen(*o, [&runs, &options, o] {
                runs += o->text();
                // As the windows show their one chosen option again.
                for (QRadioButton* other : options)
                    if (other != o && other->isChecked()) {
                        const QSignalBlocker block(other);
                        other->setChecked(false);
                    }
            });
        }
        if (c.chosen >= 0)
            SetChecked(*options[static_cast<std::size_t>(c.chosen)], true, {});
        if (c.disabled >= 0)
            options[static_cast<std::size_t>(c.disabled)]->setEnabled(false);
        int keysSeen = 0;
        struct Watch : QObject {
            int* seen;
            explicit Watch(int* s) : seen(s) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::KeyPress)
                    ++*seen;
                return false;
            }
        } watch(&keysSeen);
        window.installEventFilter(&watch);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        options[static_cast<std::size_t>(c.focus)]->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), options[static_cast<std::size_t>(c.focus)]);

        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_EQ(QApplication::focusWidget(), options[static_cast<std::size_t>(c.focusAfter)]);
        EXPECT_EQ(runs, QLatin1String(c.runs));
        QString chosen;
        for (QRadioButton* o : options)
            if (o->isChecked())
                chosen += o->text();
        EXPECT_EQ(chosen, options[static_cast<std::size_t>(c.chosenAfter)]->text());
        EXPECT_EQ(keysSeen > 0, c.keyGoesOn);
    }
}
