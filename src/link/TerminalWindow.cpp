#include "TerminalWindow.h"

#include "PrinterCanvas.h"
#include "ProjectReport.h"
#include "Prompts.h"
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
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace kel {

namespace {

// The size the window opens with.
constexpr QSize kTerminalSize(373, 278);

// Under a steady stream the box takes the received text this often: showing each few bytes as
// they come would cost a core.
constexpr int kShowIntervalMs = 100;

// Key chords that act on the box's text rather than going to the unit.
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
    // An undo history would keep every piece received, and every piece dropped, for good.
    term_->setUndoRedoEnabled(false);
    QPalette palette = term_->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::green);
    term_->setPalette(palette);
    term_->installEventFilter(this);
    connect(term_, &QPlainTextEdit::textChanged, this, [this] {
        // An edit of the user's own (the port is closed, or a paste); text received before it
        // goes on after it.
        if (updating_)
            return;
        showPendingText();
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

    showPause_.setSingleShot(true);
    showPause_.setInterval(kShowIntervalMs);
    connect(&showPause_, &QTimer::timeout, this, [this] {
        if (pending_.isEmpty())
            return;
        showPendingText();
        showPause_.start();
    });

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
    SerialLink& link = session_.link();
    if (!canvas.isActive()) {
        link.state().prompts().tell(QString(), PrintStartFailureText(printer()), PromptIcon::Warning);
        return;
    }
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

void TerminalWindow::applyEdit(const TerminalEdit& edit, const QString&)
{
    // Text after a quiet spell is shown at once; what follows it, once a pause.
    pending_.append(edit);
    if (!showPause_.isActive()) {
        showPendingText();
        showPause_.start();
    }
}

void TerminalWindow::showPendingText()
{
    if (pending_.isEmpty())
        return;
    // Only the ends of the widget's text change, never the whole of it. Positions count UTF-16
    // units, as the box's text does.
    updating_ = true;
    QTextDocument* document = term_->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (pending_.chopBack > 0) {
        const int end = document->characterCount() - 1;
        cursor.setPosition(end);
        cursor.setPosition(std::max(0, end - static_cast<int>(pending_.chopBack)), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (!pending_.insert.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(pending_.insert);
    }
    if (pending_.dropFront > 0) {
        cursor.setPosition(0);
        cursor.setPosition(std::min(document->characterCount() - 1, static_cast<int>(pending_.dropFront)),
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    pending_ = {};
    term_->moveCursor(QTextCursor::End);
    term_->ensureCursorVisible();
    updating_ = false;
}

void TerminalWindow::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

}  // namespace kel
