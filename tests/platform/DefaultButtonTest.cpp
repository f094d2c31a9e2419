// A box that names its default button: Enter presses that button on screen, and the quiet answers
// take it too.
#include "QtPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace kel;

namespace {

struct EnterCase {
    const char* name;
    PromptButtons buttons;
    std::optional<PromptAnswer> defaultAnswer;
    PromptAnswer onEnter;
};

// Shows the box and presses Enter on the widget that has the focus, as a user's reflex would.
PromptAnswer PressEnter(Prompts& prompts, const EnterCase& c, QString* defaultCaption)
{
    QTimer::singleShot(0, [defaultCaption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (box->defaultButton())
            *defaultCaption = box->defaultButton()->text().remove(u'&');
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    });
    if (c.defaultAnswer)
        return prompts.ask(QStringLiteral("T"), QStringLiteral("Text"), PromptIcon::None, c.buttons, *c.defaultAnswer);
    return prompts.ask(QStringLiteral("T"), QStringLiteral("Text"), PromptIcon::None, c.buttons);
}

}  // namespace

TEST(DefaultButton, EnterPressesTheNamedDefaultOnScreen)
{
    QWidget window;
    window.show();
    QtPrompts screen(&window);
    const EnterCase cases[] = {
        {"Cancel the default of OK and Cancel", PromptButtons::OkCancel, PromptAnswer::Cancel, PromptAnswer::Cancel},
        {"No the default of Yes and No", PromptButtons::YesNo, PromptAnswer::No, PromptAnswer::No},
        {"no default named: the first button", PromptButtons::OkCancel, std::nullopt, PromptAnswer::Ok},
        {"a default the box lacks changes nothing", PromptButtons::YesNo, PromptAnswer::Cancel, PromptAnswer::Yes},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption;
        EXPECT_EQ(PressEnter(screen, c, &caption), c.onEnter);
        if (c.defaultAnswer && c.onEnter == *c.defaultAnswer) {
            EXPECT_EQ(caption, c.onEnter == PromptAnswer::Cancel ? "Cancel" : "No");
        }
    }
    // The default is for its own box only: the next box is as before.
    QString caption;
    EXPECT_EQ(PressEnter(screen, {"after", PromptButtons::OkCancel, std::nullopt, PromptAnswer::Ok}, &caption),
              PromptAnswer::Ok);
}

TEST(DefaultButton, QuietAnswersTakeTheDefaultButNeverRetry)
{
    QuietPrompts quiet;
    const struct {
        PromptButtons buttons;
        PromptAnswer defaultAnswer;
        PromptAnswer answer;
    } cases[] = {
        {PromptButtons::OkCancel, PromptAnswer::Cancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No, PromptAnswer::No},
        {PromptButtons::RetryCancel, PromptAnswer::Retry, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::Ok, PromptAnswer::Yes},  // not a button of the box
    };
    for (const auto& c : cases)
        EXPECT_EQ(quiet.ask(QString(), QString(), PromptIcon::None, c.buttons, c.defaultAnswer), c.answer)
            << static_cast<int>(c.defaultAnswer);
}
