#pragma once
#include "Prompts.h"

#include <optional>

class QWidget;

namespace kel {

// Message boxes on screen, parented to the given window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    using Prompts::ask;
    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override;

protected:
    PromptAnswer askWithDefault(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                                PromptAnswer defaultAnswer) override;

private:
    QWidget* parent_;
    std::optional<PromptAnswer> nextDefault_;  // for the box that ask() shows next
};

}  // namespace kel
