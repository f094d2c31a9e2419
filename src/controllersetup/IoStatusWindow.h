#pragma once
// frmIOStatus, "I / O Status": the unit's status lines, the input, output and opto lamps, the
// axis positions, and a terminal pane that shows everything received while the window is open and
// sends typed keys. A child window of the main window; its logic is IoStatus. While it is open it
// is in the window registry as the I/O status window (mbStatus) and its pane takes the link's
// received text (`attachPane`, SerialLink::SetStatusTerminal).
// Keys typed while an exchange has the link wait and go out in order as soon as it ends; a
// refresh gives way to them, and to commands other windows press meanwhile, once its current
// query ends, and runs again as soon as the link is free. While a line typed into the pane is
// unfinished (keys sent since the last Enter), no refresh starts: a query would land inside the
// unit's line. Polling ticks are skipped then, and a Refresh waits for the Enter. A line the
// program sends meanwhile (a stop, a Run, a Send) rubs the typed characters out first, and so
// does closing the window (LinePort::TypedKeysHeld); the refresh then goes on as before.
// A change of the user's unit or port stops its polling (LinkChange.h).
#include "IoStatus.h"
#include "LinkChange.h"
#include "LinkWindows.h"
#include "MdiChildWindow.h"
#include "TerminalText.h"
#include "WindowRegistry.h"

#include <QByteArray>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kel {

class LinePort;

class IoStatusWindow : public MdiChildWindow, public RegisteredWindow, public ReceivedTextSink {
    Q_OBJECT

public:
    // Load: UpdateStatusForm (the I/O names, with the I/O model's messages and ProjectModified),
    // the start-up refresh 750 ms after the window shows. `otherWaiting` tells a refresh that
    // another request waits for the link.
    IoStatusWindow(LinePort& line, std::function<void(ReceivedTextSink*)> attachPane,
                   std::function<bool()> otherWaiting = {}, QWidget* parent = nullptr);
    ~IoStatusWindow() override;

    WindowKind windowKind() const override { return WindowKind::IOStatus; }

    void UpdateStatusForm();
    void ShowDataOnTerminal(const QString& text);
    void ShowData(const QString& text) override { ShowDataOnTerminal(text); }

    // The user's Refresh: waits for the Enter of a line being typed.
    void cmdRefresh_Click();
    void cmdPoll_Click();
    // The timers' ticks (tests call them).
    void StartupTimer_Timer();
    void StatusTimer_Timer();
    bool polling() const;
    bool refreshing() const { return refreshing_; }
    // The typed keys that wait, in order, when the link is free; else they wait for it. Also the
    // tick of the timer that watches another exchange's link (tests call it).
    void sendWaitingKeys();
    // A refresh that waits (it gave way, or a Refresh came during a typed line) runs once the
    // line is finished and nothing else waits for the link. The tick of its timer (tests call it).
    void runWaitingRefresh();
    bool refreshWaiting() const { return refreshWaits_; }
    const TerminalText& pane() const { return pane_; }

protected:
    void cancelWindow() override;
    // Keys and a refresh that still wait for the link go with the close.
    void withdrawRequests() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether typed keys can go to the port now; it is opened for them when closed.
    bool PortOpenForTyping();

private:
    void refresh();
    void waitToRefresh();
    bool lineUnfinished() const;
    bool typingLine() const { return lineUnfinished() || !keysWaiting_.isEmpty(); }
    // The unit took backspaces for the unfinished line.
    void lineErased(qsizetype keys);
    // A close with an unfinished line rubs it out when the link is free; else the next line the
    // program sends does.
    void eraseLineOnClose();
    void stopPolling();
    void showRefresh();
    void paneChanged();
    // False while a refresh or another exchange has the link; keys that still wait go out first
    // and this refresh is left out.
    bool linkFreeForRefresh();

    LinePort& line_;
    std::function<void(ReceivedTextSink*)> attachPane_;
    std::function<bool()> otherWaiting_;
    IoStatusRecords records_;
    IoLampTexts lampTexts_;
    std::array<QLabel*, 8> inputs_{};
    std::array<QLabel*, 8> outputs_{};
    std::array<QLabel*, 8> optos_{};
    std::array<QLabel*, 8> optoNumbers_{};
    QWidget* optoFrame_ = nullptr;
    std::array<QLabel*, kPositionBoxes> posLabels_{};
    std::array<QLineEdit*, kPositionBoxes> positions_{};
    std::array<QLabel*, kPositionBoxes> units_{};
    QPlainTextEdit* status_ = nullptr;
    QPlainTextEdit* terminal_ = nullptr;
    QPushButton* poll_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QTimer* startupTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QTimer* keyRetry_ = nullptr;
    QTimer* refreshRetry_ = nullptr;
    QByteArray keysWaiting_;
    TerminalText pane_;
    bool refreshing_ = false;
    bool refreshWaits_ = false;
    bool updatingPane_ = false;
    // Last: it goes first, before the widgets its listener shows on.
    LinkChangeSubscription linkChange_;
};

}  // namespace kel
