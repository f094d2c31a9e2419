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
    virtual PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon,
                             PromptButtons buttons) = 0;

    void tell(const QString& title, const QString& text, PromptIcon icon = PromptIcon::None)
    {
        ask(title, text, icon, PromptButtons::Ok);
    }
};

}  // namespace kel
