#include "TerminalWindow.h"

#include "PrinterCanvas.h"
#include "ProjectReport.h"
#include "AppState.h"
#include "SerialLink.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kel {

namespace {

// The size the window opens with.
constexpr QSize kTerminalSize(373, 278);

// Key chords that act on the box's text rather than going to the unit (decision 11).
bool IsClipboardChord(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Paste)
           || key.matches(QKeySequence::SelectAll);
}

}  // namespace

TerminalWindow::TerminalWindow(SerialLink& link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(link, *this)
{
    setObjectName(QStringLiteral("fmTerminal"));

    term_ = new QPlainTextEdit(this);
    term_->setObjectName(QStringLiteral("Term"));
    term_->setFrameShape(QFrame::NoFrame);
    term_->setLineWrapMode(QPlainTextEdit::NoWrap);
    term_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    term_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    term_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette palette = term_->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::green);
    term_->setPalette(palette);
    term_->installEventFilter(this);
    connect(term_, &QPlainTextEdit::textChanged, this, [this] {
        // An edit of the user's own (the port is closed, or a paste).
        if (!updating_)
            session_.text().setText(TerminalTextFromDisplay(term_->toPlainText()));
    });

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    QAction* printItem = file->addAction(QStringLiteral("&Print"));
    printItem->setObjectName(QStringLiteral("mnuFileItem0"));
    QAction* setupItem = file->addAction(QStringLiteral("Printer Set&Up"));
    setupItem->setObjectName(QStringLiteral("mnuFileItem1"));
    connect(printItem, &QAction::triggered, this, &TerminalWindow::print);
    connect(setupItem, &QAction::triggered, this, &TerminalWindow::printerSetup);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->setMenuBar(bar);
    layout->addWidget(term_);
    resize(kTerminalSize);

    session_.open();
}

TerminalWindow::~TerminalWindow()
{
    session_.close();
}

void TerminalWindow::setPrinting(std::function<QPrinter&()> printer, std::function<void()> printerSetup)
{
    printerSource_ = std::move(printer);
    printerSetup_ = std::move(printerSetup);
}

QPrinter& TerminalWindow::printer()
{
    if (printerSource_)
        return printerSource_();
    if (!ownPrinter_)
        ownPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *ownPrinter_;
}

void TerminalWindow::print()
{
    PrinterCanvas canvas(printer());
    if (!canvas.isActive())
        return;
    SerialLink& link = session_.link();
    PrintText(link.state(), canvas, session_.text().text(),
              [&link](const QString& status) { link.Windows().SetWaitMessage(status); });
}

void TerminalWindow::printerSetup()
{
    if (printerSetup_) {
        printerSetup_();
        return;
    }
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

void TerminalWindow::closeEvent(QCloseEvent* event)
{
    session_.close();
    event->accept();
}

void TerminalWindow::showEvent(QShowEvent* event)
{
    // A window of its own opens centred over the main window.
    if (!placed_ && isWindow() && parentWidget()) {
        const QRect main = parentWidget()->window()->frameGeometry();
        move(main.x() + (main.width() - frameGeometry().width()) / 2,
             main.y() + (main.height() - frameGeometry().height()) / 2);
    }
    placed_ = true;
    if (!session_.isOpen())
        session_.open();
    QWidget::showEvent(event);
}

bool TerminalWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == term_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete edits the box like the arrow keys; it types no character.
        if (!IsClipboardChord(*key) && key->key() != Qt::Key_Delete && session_.keyTyped(key->text()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TerminalWindow::applyEdit(const TerminalEdit& edit, const QString& text)
{
    updating_ = true;
    if (edit.dropFront > 0 || edit.replaceLast) {
        term_->setPlainText(TerminalDisplayText(text));
    } else if (!edit.insert.isEmpty()) {
        QTextCursor end(term_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(TerminalDisplayText(edit.insert));
    }
    term_->moveCursor(QTextCursor::End);
    term_->ensureCursorVisible();
    updating_ = false;
}

void TerminalWindow::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

}  // namespace kel
