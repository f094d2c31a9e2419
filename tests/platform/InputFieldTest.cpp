// The integer, real and text entry fields on screen: typing, pasting, leaving, Enter, refusals and
// their handlers, and values set from code.
#include "FakePrompts.h"
#include "IntInputField.h"
#include "QtPrompts.h"
#include "RealInputField.h"
#include "TextInputField.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kel;
using kel::test::FakePrompts;

namespace {

// A window with the fields and a plain line edit to move the focus to.
struct Fields : ::testing::Test {
    QWidget window;
    IntInputField* whole = new IntInputField(&window);
    RealInputField* real = new RealInputField(&window);
    TextInputField* text = new TextInputField(TextKeys::SetupValue, &window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    FakePrompts prompts;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{whole, real, text, elsewhere})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The user replaces the field's text by typing.
    static void Type(QLineEdit* field, const char* keys)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QString::fromUtf8(keys));
    }

    void Leave() { elsewhere->setFocus(); }
};

}  // namespace

TEST_F(Fields, KeysAreFilteredAsTheyAreTypedAndPasted)
{
    whole->setRange(0, 400);
    Type(whole, "12a-3.");
    EXPECT_EQ(whole->text(), "123");  // no letter, no sign (minimum 0), no point

    whole->setRange(-10, 400);
    whole->setCursorPosition(0);
    QTest::keyClicks(whole, "--");
    EXPECT_EQ(whole->text(), "-123");  // one leading sign now that the minimum is below 0

    real->setRange(-1, 100);
    real->setDecimals(1);
    Type(real, "2.25.");
    EXPECT_EQ(real->text(), "2.2");  // one point, one decimal place

    whole->setTypingLimit(5);
    Type(whole, "1234567");
    EXPECT_EQ(whole->text(), "12345");
    whole->setTypingLimit(0);

    // A paste is refused whole when the text it would leave breaks a rule.
    Type(whole, "");
    QApplication::clipboard()->setText(QStringLiteral("12.5"));
    whole->paste();
    EXPECT_EQ(whole->text(), "");
    QApplication::clipboard()->setText(QStringLiteral("77"));
    whole->paste();
    EXPECT_EQ(whole->text(), "77");

    Type(text, "RUN");
    QApplication::clipboard()->setText(QStringLiteral("A,B"));
    text->paste();
    QApplication::clipboard()->setText(QStringLiteral("\"{x}\""));
    text->paste();
    QApplication::clipboard()->setText(QString::fromUtf8("\xe2\x82\xac"));
    text->paste();
    QTest::keyClicks(text, QStringLiteral(",1"));
    EXPECT_EQ(text->text(), "RUN1");
}

TEST_F(Fields, TypedTextIsCheckedOnLeavingOnEnterAndBeforeItIsRead)
{
    whole->setRange(0, 400);
    whole->setValue(5);
    QSignalSpy entered(whole, &QLineEdit::returnPressed);

    Type(whole, "120");
    EXPECT_TRUE(whole->isUnchecked());
    EXPECT_EQ(whole->value(), 5);  // typing alone stores nothing
    EXPECT_EQ(whole->textNumber(), 120);
    Leave();
    EXPECT_EQ(whole->value(), 120);
    EXPECT_FALSE(whole->isUnchecked());

    Type(whole, "0300");
    QTest::keyClick(whole, Qt::Key_Return);
    EXPECT_EQ(whole->value(), 300);
    EXPECT_EQ(whole->text(), "300");
    EXPECT_EQ(entered.count(), 1);

    Type(whole, "42");
    EXPECT_EQ(whole->checkedValue(), 42);  // what OK or a save calls

    // Enter on a refused text goes no further (the dialog's default button stays unpressed).
    Type(whole, "401");
    QTest::keyClick(whole, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(whole->value(), 42);
}

TEST_F(Fields, WithoutAHandlerARefusedTextGivesBackTheLastAcceptedValue)
{
    real->setRange(-5, 100);
    real->setValue(12.5);
    QSignalSpy refused(real, &NumberInputField::invalidEntry);
    const struct {
        const char* typed;
        EntryFault fault;
    } cases[] = {
        {"", EntryFault::Empty},        {".", EntryFault::NotANumber},       {"-", EntryFault::NotANumber},
        {"-.", EntryFault::NotANumber}, {"100.5", EntryFault::AboveMaximum}, {"-5.01", EntryFault::BelowMinimum},
    };
    for (const auto& c : cases) {
        refused.clear();
        Type(real, c.typed);
        Leave();
        ASSERT_EQ(refused.count(), 1) << c.typed;
        const auto refusal = refused.at(0).at(0).value<EntryRefusal>();
        EXPECT_EQ(refusal.fault, c.fault) << c.typed;
        EXPECT_EQ(refusal.text, QString::fromLatin1(c.typed));
        EXPECT_EQ(refusal.previous, 12.5);
        EXPECT_EQ(real->value(), 12.5) << c.typed;
        EXPECT_EQ(real->text(), "12.5") << c.typed;
        EXPECT_FALSE(real->isUnchecked());
    }
    Type(real, "100");  // the limits themselves pass
    Leave();
    EXPECT_EQ(real->value(), 100);
}

// Passing through a field checks only what was typed: a stored value outside the limits stays as
// stored until the window reads the field, and an item the file does not hold stays absent.
TEST_F(Fields, AStoredValuePassedThroughIsKeptAndMeetsItsCheckWhenRead)
{
    real->setRange(0, 30.01);
    real->setDecimals(0);
    QSignalSpy refused(real, &NumberInputField::invalidEntry);
    real->setText(QStringLiteral("40"));
    real->setFocus();
    Leave();
    EXPECT_EQ(refused.count(), 0);
    EXPECT_EQ(real->text(), "40");
    EXPECT_EQ(real->valueText(), "40");
    EXPECT_TRUE(real->commitTyped());
    EXPECT_FALSE(real->commit());
    EXPECT_EQ(refused.count(), 1);

    whole->setRange(0, 400);
    whole->setText(QString());
    EXPECT_EQ(whole->text(), "0");
    EXPECT_EQ(whole->valueText(), "");
    whole->setFocus();
    Leave();
    EXPECT_TRUE(whole->commit());
    EXPECT_EQ(whole->valueText(), "");
    Type(whole, "0");
    Leave();
    EXPECT_EQ(whole->valueText(), "0");
}

TEST_F(Fields, CorrectionPromptOffersTheLimitOrTheValueBeforeTheEdit)
{
    real->setRange(0.00002, 100);
    real->setValue(10);
    real->setRefusalHandler(
        CorrectionPrompt(prompts, QStringLiteral("Move Profile Error"), QStringLiteral("The Jog-High velocity")));

    prompts.plan(PromptAnswer::Yes);
    Type(real, "150");
    QTest::keyClick(real, Qt::Key_Return);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Move Profile Error");
    EXPECT_EQ(prompts.shown[0].text,
              "The Jog-High velocity value is above the maximum. Do you wish to have Kinvora correct this value?");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(real->value(), 100);
    EXPECT_EQ(real->text(), "100");

    prompts.plan(PromptAnswer::No);
    Type(real, "0");
    Leave();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(prompts.shown[1].text.contains(QStringLiteral("below the minimum")));
    EXPECT_EQ(real->value(), 100);  // the value from before the edit

    prompts.plan(PromptAnswer::Yes);
    Type(real, "0");
    Leave();
    EXPECT_EQ(real->value(), 0.00002);
    EXPECT_EQ(real->text(), "0.00002");

    Type(real, ".");  // not a number: no question, the value before the edit
    Leave();
    EXPECT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(real->value(), 0.00002);
}

TEST_F(Fields, RefusalMessageTellsThenSetsTheValueAndTakesTheFocusBack)
{
    whole->setRange(0, 214748647);
    whole->setValue(8000);
    whole->setRefusalHandler(RefusalMessage(prompts, QStringLiteral("Following Error must be a positive integer."), 0));
    Type(whole, "");
    Leave();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, "Kel Kinvora");
    EXPECT_EQ(prompts.shown[0].text, "Following Error must be a positive integer.");
    EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(whole->value(), 0);
    EXPECT_TRUE(whole->hasFocus());

    // No message at all: the value is simply set.
    real->setRange(0, 7.91);
    real->setValue(3);
    real->setRefusalHandler(RefusalMessage(prompts, QString(), 0));
    Type(real, "8");
    Leave();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(real->value(), 0);
}

// A real message box takes the focus from the field; the refusal must not fire again for that,
// nor for a check asked for while the box is up.
TEST_F(Fields, ARefusalDoesNotFireAgainWhileItsMessageBoxHasTheFocus)
{
    QtPrompts screen(&window);
    whole->setRange(1, 99);
    whole->setValue(5);
    int asked = 0;
    bool checkedMeanwhile = true;
    whole->setRefusalHandler([&](NumberInputField& field, const EntryRefusal& refusal) {
        ++asked;
        QTimer::singleShot(0, [&] {
            checkedMeanwhile = whole->commit();
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        if (screen.ask(QString(), QStringLiteral("Correct it?"), PromptIcon::Question, PromptButtons::YesNo)
            == PromptAnswer::Yes)
            field.setNumber(refusal.limit);
    });
    QSignalSpy refused(whole, &NumberInputField::invalidEntry);
    Type(whole, "150");
    QTest::keyClick(whole, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(checkedMeanwhile);
    EXPECT_EQ(whole->value(), 99);

    // A handler that moves the focus inside the window: the field's own leaving is no new check.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    asked = 0;
    whole->setRefusalHandler([&](NumberInputField& field, const EntryRefusal& refusal) {
        ++asked;
        elsewhere->setFocus();
        field.setNumber(refusal.limit);
    });
    Type(whole, "0");
    ASSERT_TRUE(whole->hasFocus());
    QTest::keyClick(whole, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(whole->value(), 1);
    EXPECT_TRUE(elsewhere->hasFocus());
}

TEST_F(Fields, ValuesFromCodeAreCheckedAndShownAsTheFieldShowsThem)
{
    whole->setRange(0, 1000000);
    whole->setDisplayPattern(QStringLiteral("#,###,##0"));
    QSignalSpy invalid(whole, &NumberInputField::invalidSetText);
    QSignalSpy changed(whole, &NumberInputField::change);

    whole->setText(QStringLiteral("25,000"));
    EXPECT_EQ(whole->value(), 25000);
    EXPECT_EQ(whole->text(), "25,000");
    EXPECT_EQ(whole->valueText(), "25000");
    EXPECT_EQ(changed.count(), 1);  // code sets run the change handling too

    // An empty text is an item the file does not hold (shown 0, given back empty): no refusal.
    const char* refusedTexts[] = {"abc", "1e999"};
    for (const char* t : refusedTexts) {
        invalid.clear();
        whole->setText(QString::fromLatin1(t));
        ASSERT_EQ(invalid.count(), 1) << t;
        EXPECT_EQ(invalid.at(0).at(0).toString(), QString::fromLatin1(t));
        EXPECT_EQ(whole->value(), 25000) << t;
    }
    // A stored value outside the limits is shown as stored, never the value held before, and
    // meets the field's check when the field is read.
    const char* outside[] = {"1000001", "-1"};
    for (const char* t : outside) {
        invalid.clear();
        whole->setText(QString::fromLatin1(t));
        ASSERT_EQ(invalid.count(), 1) << t;
        EXPECT_EQ(whole->valueText(), QString::fromLatin1(t));
        EXPECT_FALSE(whole->commit()) << t;
    }
    invalid.clear();
    whole->setValue(-3);
    EXPECT_EQ(invalid.count(), 1);
    EXPECT_EQ(whole->value(), -3);

    // A value from code keeps its decimals; the field shows it rounded, halves to even.
    whole->setText(QStringLiteral("2.5"));
    EXPECT_EQ(whole->value(), 2);
    EXPECT_EQ(whole->text(), "2");
    EXPECT_EQ(whole->valueText(), "2.5");

    // Typing into a grouped text keeps its separators readable.
    whole->setValue(25000);
    whole->setFocus();
    whole->end(false);
    QTest::keyClick(whole, Qt::Key_Backspace);
    QTest::keyClicks(whole, "5");
    EXPECT_EQ(whole->text(), "25,005");
    Leave();
    EXPECT_EQ(whole->value(), 25005);

    // New limits never leave the value outside.
    whole->setMax(999);
    EXPECT_EQ(whole->value(), 999);
    EXPECT_EQ(whole->text(), "999");

    // Single precision: ".1" shows "0.1"; from code it is given back as it came, typed in the
    // field's own form.
    real->setRange(0, 3.3e38);
    real->setSinglePrecision(true);
    real->setText(QStringLiteral(".1"));
    EXPECT_EQ(real->text(), "0.1");
    EXPECT_EQ(real->valueText(), ".1");
    Type(real, ".1");
    QTest::keyClick(real, Qt::Key_Enter);
    EXPECT_EQ(real->text(), "0.1");
    EXPECT_EQ(real->valueText(), "0.1");
    real->setValue(1.0 / 3.0);
    EXPECT_EQ(real->text(), "0.33333334");

    // Fixed decimal places round halves away from zero, as the field shows them.
    real->setSinglePrecision(false);
    real->setDecimals(1);
    real->setValue(2.25);
    EXPECT_EQ(real->text(), "2.3");
    EXPECT_EQ(real->value(), 2.25);
    // Typed, the value is the one shown, also where it was shown already.
    Type(real, "2.3");
    QTest::keyClick(real, Qt::Key_Enter);
    EXPECT_EQ(real->value(), 2.3);
}

TEST_F(Fields, DoubleClickKeyUpAndSelection)
{
    real->setRange(0, 1000);
    real->setValue(123.5);
    QSignalSpy doubleClicked(real, &NumberInputField::dblClick);
    QSignalSpy keyUp(real, &NumberInputField::keyUp);
    QTest::mouseDClick(real, Qt::LeftButton);
    EXPECT_EQ(doubleClicked.count(), 1);

    real->setFocus();
    real->setSelStart(0);
    real->setSelLength(100);  // "the whole text": the length is cut to the text
    EXPECT_EQ(real->selStart(), 0);
    EXPECT_EQ(real->selLength(), 5);
    EXPECT_EQ(real->property("selLength").toInt(), 5);

    QTest::keyClick(real, Qt::Key_7);
    ASSERT_EQ(keyUp.count(), 1);
    EXPECT_EQ(keyUp.at(0).at(0).toInt(), int(Qt::Key_7));
    EXPECT_EQ(real->text(), "7");

    // The original property names answer through Qt's property system.
    real->setProperty("max", 50.0);
    real->setProperty("value", 40.0);
    EXPECT_EQ(real->property("value").toDouble(), 40.0);
    EXPECT_EQ(real->property("text").toString(), "40");
    EXPECT_EQ(real->property("decimals").toInt(), -1);
}
