/*
 * Connects a terminal's text and its view to the serial link. open() makes this session the link's
 * terminal and sets mbTerm, close() undoes both, and ShowData() runs received text through
 * TerminalText before passing the resulting edit to the view. Typed characters queue in waiting_
 * and go out whenever a LinkHold can be taken; until then a repeating 20 ms timer retries. Local
 * echo lives in the shared link state, so setLocalEcho(), caption() and the echo in
 * sendWaitingKeys() all read the same flag.
 */
#include "TerminalSession.h"

#include "AppState.h"
#include "SerialLink.h"

#include <utility>

namespace kel {

QString TerminalCaption(bool localEcho)
{
    return localEcho ? kTerminalLocalEchoCaption : kTerminalCaption;
}

namespace {
// How often typed characters waiting for the link look again.
constexpr int kWaitingKeyRetryMs = 20;
}  // namespace

TerminalSession::TerminalSession(SerialLink& link, TerminalView& view) : link_(link), view_(view)
{
    retry_.setInterval(kWaitingKeyRetryMs);
    // The timer is not single-shot: it keeps firing until sendWaitingKeys() stops it, either on an
    // empty queue or once the hold is taken.
    QObject::connect(&retry_, &QTimer::timeout, [this] { sendWaitingKeys(); });
}

TerminalSession::~TerminalSession()
{
    close();
}

void TerminalSession::open()
{
    open_ = true;
    link_.state().windows.mbTerm = true;
    link_.SetTerminal(this);
    view_.setCaption(caption());
}

void TerminalSession::close()
{
    if (!open_)
        return;
    open_ = false;
    link_.state().windows.mbTerm = false;
    // The link's terminal is cleared only while it still points here, so a terminal registered
    // since then stays hooked up.
    if (link_.Terminal() == this)
        link_.SetTerminal(nullptr);
}

void TerminalSession::ShowData(const QString& text)
{
    // A copy is needed because showData() rewrites its argument into the shown form.
    QString data = text;
    const TerminalEdit edit = text_.showData(data);
    view_.applyEdit(edit, text_.text());
}

bool TerminalSession::keyTyped(const QString& chars)
{
    if (chars.isEmpty())
        return false;
    // Typing goes to the user's port, whatever another exchange left open.
    if (!link_.IsOpen()) {
        // This hold ends with the block, before sendWaitingKeys() takes its own.
        const LinkHold hold(link_.state().comm);
        if (!hold.held() || !link_.OpenForTyping())
            return false;
    }
    waiting_ += chars;
    sendWaitingKeys();
    return true;
}

void TerminalSession::sendWaitingKeys()
{
    if (waiting_.isEmpty()) {
        retry_.stop();
        return;
    }
    const LinkHold hold(link_.state().comm);
    if (!hold.held()) {
        retry_.start();
        return;
    }
    retry_.stop();
    const QString chars = std::exchange(waiting_, QString());
    // A port that refuses the keys has said so; they went nowhere.
    if (!link_.SendTypedKeys(chars.toLatin1()))
        return;
    // Echo goes through ShowData(), so echoed keys get the same backspace and CR handling as
    // received text.
    if (link_.state().link.LocalEcho)
        ShowData(chars);
}

void TerminalSession::setLocalEcho(bool on)
{
    link_.state().link.LocalEcho = on;
    view_.setCaption(caption());
}

QString TerminalSession::caption() const
{
    return TerminalCaption(link_.state().link.LocalEcho);
}

}  // namespace kel
