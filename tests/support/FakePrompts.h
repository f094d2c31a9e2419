#pragma once
// Scripted prompts: records every box and answers from a planned list.
#include "ModalBoxes.h"
#include "Prompts.h"
#include "QtPrinters.h"

#include <deque>
#include <vector>

namespace kel::test {

struct RecordedPrompt {
    QString title;
    QString text;
    PromptIcon icon;
    PromptButtons buttons;
};

class FakePrompts : public Prompts {
public:
    std::vector<RecordedPrompt> shown;
    std::deque<PromptAnswer> planned;

    void plan(PromptAnswer a) { planned.push_back(a); }

    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override
    {
        CountModalBox();  // a box on screen would have come up here
        shown.push_back({title.isEmpty() ? kProgramTitle : title, text, icon, buttons});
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
};

}  // namespace kel::test
