#pragma once
// The one way logic asks the user something: a message box with a title, a text, an icon and buttons.
#include "ExchangeBeneath.h"

#include <QString>

namespace kel {

inline const QString kProgramTitle = QStringLiteral("Kel Kinvora");

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// Whether a box with these buttons can give this answer.
inline bool ShowsAnswer(PromptButtons buttons, PromptAnswer answer)
{
    switch (buttons) {
    case PromptButtons::Ok: return answer == PromptAnswer::Ok;
    case PromptButtons::OkCancel: return answer == PromptAnswer::Ok || answer == PromptAnswer::Cancel;
    case PromptButtons::YesNo: return answer == PromptAnswer::Yes || answer == PromptAnswer::No;
    case PromptButtons::YesNoCancel:
        return answer == PromptAnswer::Yes || answer == PromptAnswer::No || answer == PromptAnswer::Cancel;
    case PromptButtons::AbortRetryIgnore:
        return answer == PromptAnswer::Abort || answer == PromptAnswer::Retry || answer == PromptAnswer::Ignore;
    case PromptButtons::RetryCancel: return answer == PromptAnswer::Retry || answer == PromptAnswer::Cancel;
    }
    return false;
}

class Prompts {
public:
    virtual ~Prompts() = default;
    // An empty title shows the program's title.
    virtual PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) = 0;
    // The same box with `defaultAnswer` as its default button, the one Enter presses (a button the
    // box does not show leaves the usual default).
    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                     PromptAnswer defaultAnswer)
    {
        return askWithDefault(title, text, icon, buttons, defaultAnswer);
    }

    // A message with an OK button, whose caller goes on the same whatever the user does. Told by code
    // that runs inside another's exchange, it stands beside that exchange, which goes on at its pace
    // while the box is up; told by the exchange's own code, or with none running, it holds the
    // caller until it closes. A message that must hold an exchange it ends asks with OK instead.
    void tell(const QString& title, const QString& text, PromptIcon icon = PromptIcon::None)
    {
        if (ExchangeBeneath::AnothersRuns())
            tellBeside(title, text, icon);
        else
            ask(title, text, icon, PromptButtons::Ok);
    }

protected:
    // Shows the message and returns before it closes; messages shown so come up one after another,
    // in order. Prompts with nothing on screen answer it as the box.
    virtual void tellBeside(const QString& title, const QString& text, PromptIcon icon)
    {
        ask(title, text, icon, PromptButtons::Ok);
    }

    // Boxes that cannot show a default button ignore it.
    virtual PromptAnswer askWithDefault(const QString& title, const QString& text, PromptIcon icon,
                                        PromptButtons buttons, PromptAnswer /*defaultAnswer*/)
    {
        return ask(title, text, icon, buttons);
    }
};

// The answers given when nobody can be asked (no windows, a test that plans no answer): the first
// button, as Enter would choose it, except that a Retry is never chosen, so a quiet run cannot loop.
class QuietPrompts : public Prompts {
public:
    using Prompts::ask;
    PromptAnswer ask(const QString&, const QString&, PromptIcon, PromptButtons buttons) override
    {
        switch (buttons) {
        case PromptButtons::Ok:
        case PromptButtons::OkCancel: return PromptAnswer::Ok;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
        case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
        case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
        }
        return PromptAnswer::Cancel;
    }

protected:
    // Enter chooses the default button; a Retry is still never chosen.
    PromptAnswer askWithDefault(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                                PromptAnswer defaultAnswer) override
    {
        if (defaultAnswer == PromptAnswer::Retry || !ShowsAnswer(buttons, defaultAnswer))
            return ask(title, text, icon, buttons);
        return defaultAnswer;
    }
};

// The answers of a box nobody is shown, that let nothing go further: OK, No, Abort or Cancel.
class NoFurtherPrompts : public Prompts {
public:
    using Prompts::ask;
    PromptAnswer ask(const QString&, const QString&, PromptIcon, PromptButtons buttons) override
    {
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
        case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
        }
        return PromptAnswer::Cancel;
    }
};

}  // namespace kel
