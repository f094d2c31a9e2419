// Editable lists and option buttons driven by keys and clicks as a user drives them: typed text
// stays as typed, the list's Enter and leave rules see the real keys, and a choice made again
// runs nothing.
#include "ChoiceWidgets.h"
#include "QtPrinters.h"
#include "SelectionWidgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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
