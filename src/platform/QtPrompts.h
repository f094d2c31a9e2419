#pragma once
#include "Prompts.h"

class QWidget;

namespace kel {

// Message boxes on screen, parented to the given window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override;

private:
    QWidget* parent_;
};

}  // namespace kel
