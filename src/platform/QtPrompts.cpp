#include "QtPrompts.h"

#include "ModalBoxes.h"

#include <QMessageBox>

#include <utility>

namespace kel {

namespace {

QMessageBox::StandardButton StandardButtonFor(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Abort: return QMessageBox::Abort;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    case PromptAnswer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::NoButton;
}

}  // namespace

PromptAnswer QtPrompts::askWithDefault(const QString& title, const QString& text, PromptIcon icon,
                                       PromptButtons buttons, PromptAnswer defaultAnswer)
{
    // The one box ask() builds takes the default; every box is made in one place.
    nextDefault_ = defaultAnswer;
    return ask(title, text, icon, buttons);
}

PromptAnswer QtPrompts::ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons)
{
    CountModalBox();
    QMessageBox box(parent_);
    box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
    box.setText(text);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    switch (buttons) {
    case PromptButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        escape = QMessageBox::Ok;
        break;
    case PromptButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        escape = QMessageBox::Cancel;
        break;
    case PromptButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        escape = QMessageBox::No;
        break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        escape = QMessageBox::Cancel;
        break;
    case PromptButtons::AbortRetryIgnore:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        escape = QMessageBox::Abort;
        break;
    case PromptButtons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        escape = QMessageBox::Cancel;
        break;
    }
    box.setEscapeButton(escape);
    if (const std::optional<PromptAnswer> wanted = std::exchange(nextDefault_, std::nullopt))
        box.setDefaultButton(StandardButtonFor(*wanted));  // a button the box lacks changes nothing
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    switch (pressed) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    default: break;
    }
    // Closed by the window's close box: acts as the box's cancelling button.
    switch (escape) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    default: return PromptAnswer::Cancel;
    }
}

}  // namespace kel
