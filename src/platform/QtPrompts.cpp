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

// Puts the title, text, icon and buttons on `box`; the button its close box stands for.
QMessageBox::StandardButton Build(QMessageBox& box, const QString& title, const QString& text, PromptIcon icon,
                                  PromptButtons buttons)
{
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
    return escape;
}

// A box shows with the window it belongs to: one that comes while that window is minimised (a
// transfer's result after the user minimised the program) brings the window back, as it is
// answered there; alone on the desktop it would leave the program minimised after its OK.
void ShowWithItsWindow(QWidget* parent)
{
    QWidget* window = parent ? parent->window() : nullptr;
    if (!window || !window->isMinimized())
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

// Up once the code that told it has gone back to the event loop: what it does after the message
// (a field that takes the focus back) is done in its window while that window is still active, and
// the window keeps it for when the box closes. The box then takes the keyboard, as a box a command
// waits on does: the user answers it by Enter or Escape at once.
void ShowSoon(QMessageBox* box)
{
    QMetaObject::invokeMethod(
        box,
        [box] {
            ShowWithItsWindow(box->parentWidget());
            box->show();
            box->raise();
            box->activateWindow();
        },
        Qt::QueuedConnection);
}

}  // namespace

PromptAnswer QtPrompts::askWithDefault(const QString& title, const QString& text, PromptIcon icon,
                                       PromptButtons buttons, PromptAnswer defaultAnswer)
{
    // The one box ask() builds takes the default; every box is made in one place.
    nextDefault_ = defaultAnswer;
    return ask(title, text, icon, buttons);
}

QtPrompts::~QtPrompts()
{
    for (const QPointer<QMessageBox>& box : beside_)
        delete box.data();
}

PromptAnswer QtPrompts::ask(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons)
{
    CountModalBox();
    QMessageBox box(parent_);
    const QMessageBox::StandardButton escape = Build(box, title, text, icon, buttons);
    if (const std::optional<PromptAnswer> wanted = std::exchange(nextDefault_, std::nullopt))
        box.setDefaultButton(StandardButtonFor(*wanted));  // a button the box lacks changes nothing
    ShowWithItsWindow(parent_);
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

void QtPrompts::tellBeside(const QString& title, const QString& text, PromptIcon icon)
{
    CountModalBox();
    auto* box = new QMessageBox(parent_);
    Build(*box, title, text, icon, PromptButtons::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() would leave a dialog of the menus beside the main window free to take keys.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [this] { showNextBeside(); });
    beside_.emplace_back(box);
    if (beside_.size() == 1)
        ShowSoon(box);
}

void QtPrompts::showNextBeside()
{
    if (!beside_.empty())
        beside_.pop_front();
    while (!beside_.empty() && !beside_.front())
        beside_.pop_front();
    if (!beside_.empty())
        ShowSoon(beside_.front());
}

}  // namespace kel
