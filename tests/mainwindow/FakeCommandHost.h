/*
 * Implements CommandHost by appending one text line per call to `calls`, so a test can check which
 * host calls a command made and in what order. File-name questions are answered from the front of
 * `openNames` and `saveNames`, and an empty queue yields empty text. Commands given to
 * whenLinkFree wait in `waiting` until runWaiting runs them. The two dialog calls run optional
 * hooks, which a test can use to change the state partway through a command.
 */
#pragma once
// A main window stand-in for the File commands: records what it is asked and answers the
// common dialogs from a plan.
#include "CommandHost.h"
#include "ProjectFileName.h"
#include "AppState.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace kel::test {

struct FakeCommandHost : CommandHost {
    AppState& state;
    explicit FakeCommandHost(AppState& s) : state(s) {}

    QStringList calls;
    std::deque<QString> openNames;  // empty text = Cancel
    std::deque<QString> saveNames;
    bool printAnswer = true;
    std::function<void()> onStartupDialog;
    std::function<void()> onTypeSelection;

    void updateMenu() override { calls << "updateMenu"; }
    void prepareForDownload() override { calls << "prepareForDownload"; }
    void updateFormsAfterReceive() override { calls << "updateFormsAfterReceive"; }
    // Forwards to the real function instead of recording, so the mark shows up in the shared
    // state.
    void setNotDownloadedMark(bool mark) override { SetNotDownloadedMark(state, mark); }
    void showControllerTypeSelection() override
    {
        calls << "showControllerTypeSelection";
        if (onTypeSelection)
            onTypeSelection();
    }
    void showCommPortSetup() override { calls << "showCommPortSetup"; }
    void showProjectWizard() override { calls << "showProjectWizard"; }
    void retrieveAll() override { calls << "retrieveAll"; }
    void closeMainWindow() override { calls << "closeMainWindow"; }
    void sendCommand(const QString& line) override { calls << "sendCommand " + line; }
    void* dialogParent() override { return nullptr; }

    QString askOpenFileName() override
    {
        calls << "askOpenFileName";
        if (openNames.empty())
            return {};
        const QString n = openNames.front();
        openNames.pop_front();
        return n;
    }
    QString askSaveFileName(const QString& initial) override
    {
        calls << "askSaveFileName " + initial;
        if (saveNames.empty())
            return {};
        const QString n = saveNames.front();
        saveNames.pop_front();
        return n;
    }
    void askPrint(std::function<void(bool)> answered) override
    {
        calls << "askPrint";
        // The callback runs synchronously, before askPrint returns.
        answered(printAnswer);
    }
    void printerSetup() override { calls << "printerSetup"; }
    void printProject() override { calls << "printProject"; }
    void unloadOpenForms() override { calls << "unloadOpenForms"; }
    void showStartupDialog() override
    {
        calls << "showStartupDialog";
        if (onStartupDialog)
            onStartupDialog();
    }
    void closeProjectWizard() override { calls << "closeProjectWizard"; }
    void deferRequest(int code) override { calls << QStringLiteral("defer %1").arg(code); }
    // Commands waiting for the link, by key; runWaiting() is the link coming free.
    std::vector<std::pair<int, std::function<void()>>> waiting;
    void whenLinkFree(int key, std::function<void()> command) override
    {
        calls << QStringLiteral("wait %1").arg(key);
        waiting.emplace_back(key, std::move(command));
    }
    void runWaiting()
    {
        // Moving the list out first means a command that calls whenLinkFree again is queued for
        // the next runWaiting, not run in this pass. The clear gives the moved-from vector a known
        // empty state.
        auto now = std::move(waiting);
        waiting.clear();
        for (auto& w : now)
            w.second();
    }
    int dropped = 0;  // the deferred codes were dropped for a new project
    void dropWaitingRequests() override { ++dropped; }
    bool suspendStatusPolling() override
    {
        calls << "suspendStatusPolling";
        // The test decides, through `statusWindowOpen`, what the command sees as the polling
        // state.
        return statusWindowOpen;
    }
    void resumeStatusPolling() override { calls << "resumeStatusPolling"; }
    bool statusWindowOpen = false;
};

}  // namespace kel::test
