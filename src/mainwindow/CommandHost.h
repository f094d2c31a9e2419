#pragma once
// Everything the File commands and the start-up sequence need of the main window beyond the
// shared MainCommands: the common dialogs, the printer, the other windows and the timer.
#include "MainCommands.h"

#include <functional>

namespace kel {

class CommandHost : public MainCommands {
public:
    // Common dialogs; an empty name or false is the user's Cancel.
    virtual QString askOpenFileName() = 0;
    virtual QString askSaveFileName(const QString& initialName) = 0;
    // The save dialog of File > Save As; `chosen` gets the name (empty: Cancel). Opened during an
    // exchange, the dialog may still be up when this returns.
    virtual void chooseSaveFileName(const QString& initialName, std::function<void(const QString& path)> chosen)
    {
        chosen(askSaveFileName(initialName));
    }
    // The print dialog; `answered` gets whether to print. Opened during an exchange, the dialog
    // may still be up when this returns.
    virtual void askPrint(std::function<void(bool print)> answered) = 0;
    virtual void printerSetup() = 0;
    virtual void printProject() = 0;

    // Closes every window but the main window.
    virtual void unloadOpenForms() = 0;
    // The start-up dialog, modal; its buttons set the start-up flags.
    virtual void showStartupDialog() = 0;
    virtual void closeProjectWizard() {}
    virtual void deferRequest(int code) = 0;
    // Runs `command` once no exchange holds the link and no other command is under way (the
    // deferred requests' queue; `key` is one of waiting::).
    virtual void whenLinkFree(int key, std::function<void()> command) = 0;
    // The project is being replaced: the deferred codes still waiting are dropped.
    virtual void dropWaitingRequests() = 0;
    // The diagnostic status window's polling stopped and its Poll button disabled while a command
    // needs the link to itself; false when that window is not open. Resuming gives the button back
    // (polling starts again when the user presses it).
    virtual bool suspendStatusPolling() = 0;
    virtual void resumeStatusPolling() = 0;
};

}  // namespace kel
