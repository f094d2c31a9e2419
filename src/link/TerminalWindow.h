#pragma once
// The terminal window: what the user types goes straight to the open port, what the unit sends is
// shown. A plain window (it may also sit in the main window's MDI area); its logic is
// TerminalSession. While it exists, mbTerm is set and the link shows received text here.
#include "TerminalSession.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QPrinter;

namespace kel {

class TerminalWindow : public QWidget, private TerminalView {
    Q_OBJECT

public:
    explicit TerminalWindow(SerialLink& link, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    TerminalSession& session() { return session_; }
    // The text box. Under a steady stream it takes the received text a few times a second.
    QPlainTextEdit* term() const { return term_; }
    // Received text that waits for the pause to be shown; shown now by showPendingText().
    bool textPending() const { return !pending_.isEmpty(); }
    void showPendingText();

    // The printer that File > Print uses and the printer setup that File > Printer SetUp shows
    // (the main window's); without them the window keeps a printer of its own.
    void setPrinting(std::function<QPrinter&()> printer, std::function<void()> printerSetup);
    // File > Print: the whole text, printed under the report's title.
    void print();
    // File > Printer SetUp.
    void printerSetup();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyEdit(const TerminalEdit& edit, const QString& text) override;
    void setCaption(const QString& caption) override;
    QPrinter& printer();

    QPlainTextEdit* term_ = nullptr;
    TerminalSession session_;
    std::function<QPrinter&()> printerSource_;
    std::function<void()> printerSetup_;
    std::unique_ptr<QPrinter> ownPrinter_;
    TerminalEdit pending_;  // received, not yet in the widget
    QTimer showPause_;
    bool updating_ = false;
    bool placed_ = false;
};

}  // namespace kel
