#pragma once
#include "Prompts.h"

#include <QPointer>

#include <deque>
#include <optional>

class QMessageBox;
class QWidget;

namespace kel {

// Message boxes on screen, parented to the given window.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    ~QtPrompts() override;
    QtPrompts(const QtPrompts&) = delete;
    QtPrompts& operator=(const QtPrompts&) = delete;
    void setParent(QWidget* parent) { parent_ = parent; }
    using Prompts::ask;
    PromptAnswer ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons) override;

protected:
    PromptAnswer askWithDefault(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                                PromptAnswer defaultAnswer) override;
    // As modal as a box that ask() shows, without a loop of its own.
    void tellBeside(const QString& title, const QString& text, PromptIcon icon) override;

private:
    void showNextBeside();

    QWidget* parent_;
    std::optional<PromptAnswer> nextDefault_;   // for the box that ask() shows next
    std::deque<QPointer<QMessageBox>> beside_;  // told beside an exchange; the first is up
};

}  // namespace kel
