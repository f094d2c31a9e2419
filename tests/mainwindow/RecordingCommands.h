#pragma once
// A main window for dialog tests: records every command it is asked for, in order, and lets a
// test script what the modal windows and the file dialog do.
#include "MainCommands.h"
#include "AppState.h"

#include <QStringList>
#include <functional>

namespace kel::test {

class RecordingCommands : public MainCommands {
public:
    explicit RecordingCommands(AppState& s) : state(s) {}

    AppState& state;
    QStringList calls;
    QStringList sentLines;

    // What the modal windows do when shown; by default they are cancelled (nothing changes).
    std::function<void()> onTypeSelection, onCommSetup, onWizard, onRetrieve;
    // What the file dialog answers; empty is Cancel.
    QString openFileName;

    // A modal window that completes its step.
    static std::function<void()> Completes(AppState& s)
    {
        return [&s] { s.windows.DialogCancelled = false; };
    }

    void updateMenu() override { calls << QStringLiteral("updateMenu"); }
    void prepareForDownload() override { calls << QStringLiteral("prepareForDownload"); }
    void updateFormsAfterReceive() override { calls << QStringLiteral("updateFormsAfterReceive"); }
    void setNotDownloadedMark(bool mark) override
    {
        calls << (mark ? QStringLiteral("mark") : QStringLiteral("unmark"));
    }
    void showControllerTypeSelection() override { run(QStringLiteral("typeSelection"), onTypeSelection); }
    void showCommPortSetup() override { run(QStringLiteral("commSetup"), onCommSetup); }
    void showProjectWizard() override { run(QStringLiteral("wizard"), onWizard); }
    void retrieveAll() override { run(QStringLiteral("retrieveAll"), onRetrieve); }
    void closeMainWindow() override { calls << QStringLiteral("closeMainWindow"); }
    QString askOpenFileName() override
    {
        calls << QStringLiteral("askOpenFileName");
        return openFileName;
    }
    void sendCommand(const QString& line) override { sentLines << line; }
    void* dialogParent() override { return nullptr; }

private:
    void run(const QString& name, const std::function<void()>& action)
    {
        calls << name;
        if (action)
            action();
    }
};

}  // namespace kel::test
