#pragma once
// Scripted prompts: records every box and answers from a planned list.
#include "ModalBoxes.h"
#include "Prompts.h"
#include "QtPrinters.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace kel::test {

struct RecordedPrompt {
    QString title;
    QString text;
    PromptIcon icon;
    PromptButtons buttons;
    std::optional<PromptAnswer> defaultAnswer;  // the default button, when the box names one
};

class FakePrompts : public Prompts {
public:
    std::vector<RecordedPrompt> shown;
    std::deque<PromptAnswer> planned;

    // The texts of the boxes shown, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const RecordedPrompt& p : shown)
            out << p.text;
        return out;
    }

    void plan(PromptAnswer a) { planned.push_back(a); }

    using Prompts::ask;

    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override
    {
        CountModalBox();  // a box on screen would have come up here
        shown.push_back({title.isEmpty() ? kProgramTitle : title, text, icon, buttons, std::nullopt});
        if (!planned.empty()) {
            const PromptAnswer a = planned.front();
            planned.pop_front();
            return a;
        }
        switch (buttons) {
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
        case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
        case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
        default: return PromptAnswer::Ok;
        }
    }

protected:
    // Unplanned, the box still answers with its first button, as before.
    PromptAnswer askWithDefault(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                                PromptAnswer defaultAnswer) override
    {
        const std::size_t at = shown.size();
        const PromptAnswer answer = ask(title, text, icon, buttons);
        shown.at(at).defaultAnswer = defaultAnswer;
        return answer;
    }
};

}  // namespace kel::test
