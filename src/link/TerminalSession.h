#pragma once
// The terminal without its window: while open it is the link's terminal (received text and, with
// local echo, the command lines sent are shown in it), and what the user types goes straight to
// the open port. The window mirrors the text through TerminalView.
#include "LinkWindows.h"
#include "TerminalText.h"

#include <QString>
#include <QTimer>

namespace kel {

class SerialLink;

inline const QString kTerminalCaption = QStringLiteral("Kel Terminal");
inline const QString kTerminalLocalEchoCaption = QStringLiteral("Kel Terminal(Local Echo)");
QString TerminalCaption(bool localEcho);

class TerminalView {
public:
    virtual ~TerminalView() = default;
    // The text changed by `edit`; `text` is the whole text after it.
    virtual void applyEdit(const TerminalEdit& edit, const QString& text) = 0;
    virtual void setCaption(const QString& caption) = 0;
};

class TerminalSession final : public ReceivedTextSink {
public:
    TerminalSession(SerialLink& link, TerminalView& view);
    ~TerminalSession() override;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // The window is loaded: mbTerm set, received text comes here, the caption follows LocalEcho.
    void open();
    // The window is unloaded: mbTerm cleared, nothing more is shown here.
    void close();
    bool isOpen() const { return open_; }

    void ShowData(const QString& text) override;

    // Characters typed into the box. While the port is open they are written to it as they are
    // (and shown with local echo on as they go out) and true says the box must not take them; while
    // it is closed they are left to the box. Typed during another exchange they wait, in order, and
    // go out as soon as the link is free.
    bool keyTyped(const QString& chars);
    // Typed characters still waiting for the link.
    const QString& waitingKeys() const { return waiting_; }

    // The comm port setup's OK: RS-485 (local echo) or RS-232; sets LocalEcho and the caption.
    void setLocalEcho(bool on);
    QString caption() const;

    TerminalText& text() { return text_; }
    SerialLink& link() { return link_; }

private:
    SerialLink& link_;
    TerminalView& view_;
    TerminalText text_;
    bool open_ = false;
    QString waiting_;
    QTimer retry_;

    void sendWaitingKeys();
};

}  // namespace kel
