// Buttons pressed from the keyboard leave the field being edited first and give the focus back
// to it, Enter presses a focused button, a stop takes no focus, and a box that comes up inside a
// mouse press cancels a motor start: a plain dialog and a plain window with the kit's fields,
// driven by keys to the focused widget and by mouse presses on the buttons.
#include "FakePrompts.h"
#include "ModalBoxes.h"
#include "QtButtonPresses.h"
#include "RealInputField.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kel;
using kel::test::FakePrompts;

namespace {

// A speed field whose leave rule refuses 150 with a message and keeps the user in the field, and
// two buttons that read what the rule has taken.
struct PressDialog : ::testing::Test {
    QDialog dialog;
    RealInputField* speed = new RealInputField(&dialog);
    QPushButton* send = new QPushButton(QStringLiteral("&Send"), &dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    FakePrompts prompts;
    std::vector<double> sent, accepted;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(speed);
        layout->addWidget(send);
        layout->addWidget(ok);
        speed->setRange(0, 100);
        speed->setValue(7);
        speed->setRefusalHandler(RefusalMessage(prompts, QStringLiteral("Speed out of range."), 7));
        send->setAutoDefault(false);
        ok->setDefault(true);
        // The buttons read the value as it stands, as windows that rely on the leave rule do.
        QObject::connect(send, &QPushButton::clicked, [this] { sent.push_back(speed->number()); });
        QObject::connect(ok, &QPushButton::clicked, [this] { accepted.push_back(speed->number()); });
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    void Type(const char* text)
    {
        speed->setFocus();
        speed->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
};

TEST_F(PressDialog, KeyboardPressesLeaveTheFieldFirstAndDoNothingWhenItKeepsTheUser)
{
    struct Way {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool okButton;     // else Send
        bool backInField;  // the dialog stays open: the next keys go where the user was typing
    };
    const Way ways[] = {
        {"the letter", {{Qt::Key_S, Qt::AltModifier}}, false, true},
        {"Enter on the default button", {{Qt::Key_Return, Qt::NoModifier}}, true, true},
        {"Enter of the keypad", {{Qt::Key_Enter, Qt::KeypadModifier}}, true, true},
        {"Tab then Space", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}, false, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::vector<double>& clicks = way.okButton ? accepted : sent;
        QPushButton* button = way.okButton ? ok : send;

        // A good value: taken by the leave rule, then the button reads it.
        clicks.clear();
        Type("42");
        for (const auto& [key, modifiers] : way.keys)
            Key(key, modifiers);
        EXPECT_EQ(clicks, std::vector<double>{42});
        EXPECT_TRUE(way.backInField ? speed->hasFocus() : button->hasFocus());
        EXPECT_TRUE(prompts.shown.empty());

        // A refused value keeps the user in the field: the button does nothing.
        clicks.clear();
        Type("150");
        for (const auto& [key, modifiers] : way.keys)
            Key(key, modifiers);
        EXPECT_TRUE(clicks.empty());
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Speed out of range.");
        EXPECT_TRUE(speed->hasFocus());
        EXPECT_EQ(speed->value(), 7);
        prompts.shown.clear();
        EXPECT_TRUE(sent.empty() && accepted.empty());
    }
}

TEST_F(PressDialog, ALetterPressesAtOnceAndNotAButtonThatTheRuleDisabled)
{
    Type("42");
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(sent, std::vector<double>{42});  // no animation delay to wait for

    // The leave rule takes the button away: nothing is pressed.
    speed->setRefusalHandler([this](NumberInputField&, const EntryRefusal&) { send->setEnabled(false); });
    sent.clear();
    Type("150");
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PressDialog, TheFocusGoesBackToTheFieldAlsoWhenThePressedButtonWasDisabledMeanwhile)
{
    // The button's action disables it while it runs (an exchange), which passes the focus on down
    // the tab chain; it comes back enabled, or stays disabled; or the action puts the focus on
    // a place of its own.
    const struct {
        const char* name;
        bool enabledAfter;
        bool actionMovesFocus;
    } cases[] = {{"enabled again", true, false}, {"still disabled", false, false}, {"focus moved by it", true, true}};
    auto* other = new QLineEdit(&dialog);
    dialog.layout()->addWidget(other);
    other->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send->setEnabled(true);
        const QMetaObject::Connection busy = QObject::connect(send, &QPushButton::clicked, [this, &c, other] {
            send->setEnabled(false);
            ASSERT_EQ(QApplication::focusWidget(), ok);
            send->setEnabled(c.enabledAfter);
            if (c.actionMovesFocus)
                other->setFocus();
        });
        sent.clear();
        Type("42");
        Key(Qt::Key_S, Qt::AltModifier);
        QObject::disconnect(busy);
        EXPECT_EQ(sent, std::vector<double>{42});
        EXPECT_EQ(QApplication::focusWidget(), c.actionMovesFocus ? static_cast<QWidget*>(other) : speed);
    }
}

TEST_F(PressDialog, EnterOnAFocusedButtonPressesThatButtonInADialogAsInAChildWindow)
{
    // Not the dialog's default button, and no default of its own.
    send->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(sent, std::vector<double>{7});
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(send->hasFocus());

    // A window that is no dialog: its buttons are never default ones.
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* run = new QPushButton(QStringLiteral("&Run"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(run);
    int runs = 0;
    QObject::connect(run, &QPushButton::clicked, [&runs] { ++runs; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    run->setFocus();
    Key(Qt::Key_Return);
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(runs, 2);
}

TEST_F(PressDialog, AStopTakesNoFocusSoTheFieldKeepsTheUserUntilLeft)
{
    auto* stop = new QPushButton(QStringLiteral("S&top"), &dialog);
    stop->setAutoDefault(false);
    dialog.layout()->addWidget(stop);
    stop->show();
    StopsMotor(*stop);
    int stops = 0;
    QObject::connect(stop, &QPushButton::clicked, [&stops] { ++stops; });

    const struct {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"a click", [stop] { QTest::mouseClick(stop, Qt::LeftButton); }},
        {"the letter", [] { Key(Qt::Key_T, Qt::AltModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        stops = 0;
        Type("150");  // refused when the field is left
        way.press();
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(speed->hasFocus());
        EXPECT_EQ(speed->text(), "150");
        EXPECT_TRUE(prompts.shown.empty());
        // Its rule runs when the user leaves it.
        Key(Qt::Key_Tab);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Speed out of range.");
        prompts.shown.clear();
    }
    // A toggle back at its start caption takes the focus again.
    StopsMotor(*stop, false);
    Type("42");
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(stop->hasFocus());
    EXPECT_EQ(speed->value(), 42);
}

// A window with a speed field whose leave rule asks a question (the jog window's shape), a
// press-and-hold button and a click button that toggles between starting and stopping.
struct MotorPress : ::testing::Test {
    QWidget window;
    RealInputField* speed = new RealInputField(&window);
    QPushButton* jog = new QPushButton(QStringLiteral("Jog"), &window);
    QPushButton* run = new QPushButton(QStringLiteral("Run"), &window);
    FakePrompts prompts;
    int jogStarts = 0, jogStops = 0, runStarts = 0, runStops = 0;
    bool running = false;

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(speed);
        layout->addWidget(jog);
        layout->addWidget(run);
        speed->setRange(0, 100);
        speed->setValue(10);
        speed->setRefusalHandler(CorrectionPrompt(prompts, QStringLiteral("Setup Error"), QStringLiteral("Speed")));
        StartsMotor(*jog);
        StartsMotor(*run, [this] { return !running; });
        QObject::connect(jog, &QPushButton::pressed, [this] { ++jogStarts; });
        QObject::connect(jog, &QPushButton::released, [this] { ++jogStops; });
        QObject::connect(run, &QPushButton::clicked, [this] {
            running ? ++runStops : ++runStarts;
            running = !running;
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void Type(const char* text)
    {
        speed->setFocus();
        speed->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    }
};

TEST_F(MotorPress, AQuestionOfTheLeaveRuleCancelsTheStart)
{
    struct Case {
        const char* typed;
        bool asked;
    };
    for (const Case k : {Case{"150", true}, Case{"50", false}}) {
        SCOPED_TRACE(k.typed);
        jogStarts = jogStops = runStarts = 0;
        prompts.shown.clear();

        Type(k.typed);
        QTest::mousePress(jog, Qt::LeftButton);
        EXPECT_EQ(jogStarts, k.asked ? 0 : 1);
        EXPECT_EQ(jog->isDown(), !k.asked);
        QTest::mouseRelease(jog, Qt::LeftButton);
        EXPECT_EQ(jogStops, jogStarts);  // nothing is left running
        EXPECT_EQ(prompts.shown.size(), k.asked ? 1u : 0u);

        Type(k.typed);
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_EQ(runStarts, k.asked ? 0 : 1);
        if (running)
            QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_FALSE(running);
    }
    EXPECT_EQ(speed->value(), 50);
}

TEST_F(MotorPress, ABoxBeforeTheReleaseCancelsAClickButAHeldStartStillStops)
{
    // A box of the prompts, and any other modal window, count as a box.
    QDialog modal;
    modal.setModal(true);
    const auto showBox = [&](int which) {
        if (which == 0) {
            prompts.tell(QString(), QStringLiteral("Something happened."));
        } else {
            modal.show();
            modal.hide();
        }
    };
    for (int which : {0, 1}) {
        SCOPED_TRACE(which);
        jogStarts = jogStops = runStarts = 0;
        const auto boxes = ModalBoxesShown();

        QTest::mousePress(run, Qt::LeftButton);
        showBox(which);
        QTest::mouseRelease(run, Qt::LeftButton);
        EXPECT_GT(ModalBoxesShown(), boxes);
        EXPECT_EQ(runStarts, 0);
        EXPECT_FALSE(run->isDown());

        QTest::mousePress(jog, Qt::LeftButton);
        showBox(which);
        QTest::mouseRelease(jog, Qt::LeftButton);
        EXPECT_EQ(jogStarts, 1);
        EXPECT_EQ(jogStops, 1);

        // The next press is a plain one again.
        QTest::mouseClick(run, Qt::LeftButton);
        EXPECT_EQ(runStarts, 1);
        QTest::mouseClick(run, Qt::LeftButton);
    }
}

TEST_F(MotorPress, AStopIsNeverCancelledAndKeysStartAsTheRuleAllows)
{
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(running);
    // The toggle now reads "Stop": a question inside its press does not keep the motor turning.
    Type("150");
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(runStops, 1);
    EXPECT_FALSE(running);

    // Space on the focused button starts; the field was left when the focus came there.
    run->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(runStarts, 2);
}

}  // namespace
