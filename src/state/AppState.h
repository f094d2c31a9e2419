#pragma once
// The whole state of one running program: the project, the link settings and the flags that the
// windows and engines share. main creates one; tests create as many as they need.
#include "DriveState.h"
#include "ExchangeBeneath.h"
#include "LinkState.h"
#include "ProjectData.h"
#include "Prompts.h"
#include "ScreenNotices.h"
#include "WindowRegistry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace kel {

// Open flags of the windows and the flags of the start-up and wizard dialogs.
struct WindowFlags {
    // The open windows; the setup windows' open flags are read from it.
    WindowRegistry registry;
    bool mbTerm = false;    // the terminal window is open
    bool mbStatus = false;  // the I/O status window shows received data
    bool StatusWindowOpen = false;
    bool RunMoveWindowOpen = false;
    bool JogWindowOpen = false;
    bool DialogCancelled = false;
    bool StartupChoiceMade = false;
    bool ClearProgramOnFinish = false;
    // The start-up dialog's Upload Project path runs: the type selection applies its type at once.
    bool StartupUploadMode = false;
    // A close put off for a busy link whose save question was answered No: its run goes on that
    // answer while the project is still the one it was given about (its name and its saved text).
    std::optional<QByteArray> CloseDeclinedFor;
    // The option last selected in the controller type selection; kept for the whole run.
    std::int16_t ControllerSelectionIndex = 0;
};

struct AppState {
    AppState() { comm.LiveSettings = &link; }

    Project project;
    LinkSettings link;
    RecentFileList recent;
    LinkState comm;
    DriveState drive;
    WindowFlags windows;
    // The copy of the project and the link settings a running transfer works on (TransferJob);
    // null between transfers.
    AppState* transfer = nullptr;

    // Every question to the user goes here; without windows the quiet answers are given. While
    // an exchange that lost its device still runs it says nothing more: its boxes are not shown,
    // and its questions get the answer that goes no further (the serial link mutes it).
    Prompts& prompts() { return exchangeMuted_ ? noFurther_ : userPrompts(); }
    void setPrompts(Prompts* p) { prompts_ = p; }
    void muteExchange(bool muted) { exchangeMuted_ = muted; }
    // The boxes the user sees, muted or not: only the serial link's word about the device it lost
    // is shown through them while the exchange is muted.
    Prompts& userPrompts() { return prompts_ ? *prompts_ : quietPrompts_; }
    ScreenNotices& screen() { return screen_ ? *screen_ : noScreen_; }
    void setScreen(ScreenNotices* s) { screen_ = s; }

    // Where the settings file lives; empty means the default place.
    QString settingsPath;
    // The time written into file headers; tests fix it.
    std::function<QDateTime()> currentDateTime;
    QDateTime now() const { return currentDateTime ? currentDateTime() : QDateTime::currentDateTime(); }

private:
    Prompts* prompts_ = nullptr;
    QuietPrompts quietPrompts_;
    bool exchangeMuted_ = false;
    NoFurtherPrompts noFurther_;
    ScreenNotices* screen_ = nullptr;
    ScreenNotices noScreen_;
    // Code that runs while the link is held, and is not the holder's, runs inside the exchange.
    ExchangeBeneath exchangeBeneath_{[this] { return comm.CommBusy && !comm.CommBusy.HolderRuns(); }};
};

}  // namespace kel
