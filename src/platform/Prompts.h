#pragma once
// The one way logic asks the user something: a message box with a title, a text, an icon and buttons.
#include <QString>

namespace kel {

inline const QString kProgramTitle = QStringLiteral("Kel Kinvora");

enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

class Prompts {
public:
    virtual ~Prompts() = default;
    // An empty title shows the program's title.
    virtual PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) = 0;

    void tell(const QString& title, const QString& text, PromptIcon icon = PromptIcon::None)
    {
        ask(title, text, icon, PromptButtons::Ok);
    }
};

// The answers given when nobody can be asked (no windows, a test that plans no answer): the first
// button, as Enter would choose it, except that a Retry is never chosen, so a quiet run cannot loop.
class QuietPrompts : public Prompts {
public:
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
};

}  // namespace kel
