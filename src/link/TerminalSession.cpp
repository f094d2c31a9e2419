#include "TerminalSession.h"

#include "AppState.h"
#include "SerialLink.h"

namespace kel {

QString TerminalCaption(bool localEcho)
{
    return localEcho ? kTerminalLocalEchoCaption : kTerminalCaption;
}

TerminalSession::TerminalSession(SerialLink& link, TerminalView& view) : link_(link), view_(view) {}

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
    if (link_.Terminal() == this)
        link_.SetTerminal(nullptr);
}

void TerminalSession::ShowData(const QString& text)
{
    QString data = text;
    const TerminalEdit edit = text_.showData(data);
    view_.applyEdit(edit, text_.text());
}

bool TerminalSession::keyTyped(const QString& chars)
{
    if (chars.isEmpty() || !link_.IsOpen())
        return false;
    link_.WriteRawToPort(chars);
    if (link_.state().link.LocalEcho)
        ShowData(chars);
    return true;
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
