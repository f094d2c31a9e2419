#pragma once
// fmProgEditor, "Program Editor": one of the 400 motion programs at a time, with the directory,
// Next/Prev, Send (through fmSendProgram and fmDownloadProgram), Run, Stop and the command help.
// Its logic is ProgramEditor. A child window of the main window, in the window registry as the
// program window from its first show: writeBack is fmProgEditorSave, reload is LoadValues and the
// printout takes shownText. Its Stop goes to the unit its last Run read.
#include "MdiChildWindow.h"
#include "ProgramEditor.h"
#include "WindowRegistry.h"
#include "WindowUnit.h"

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kel {

class LinePort;

class ProgramEditorWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    // Load: marks the project modified and shows the current slot.
    ProgramEditorWindow(AppState& state, LinePort& line, QWidget* parent = nullptr);
    ~ProgramEditorWindow() override;

    WindowKind windowKind() const override { return WindowKind::Program; }
    void writeBack() override { fmProgEditorSave(); }
    void reload() override { LoadValues(); }
    QString shownText() const override;

    void LoadValues();
    void fmProgEditorSave();

    void cmdNext_Click();
    void cmdPrev_Click();
    // Send and Run pressed during a status refresh run when its current query ends; while
    // another exchange has the link they do nothing.
    void cmdSendProgram_Click();
    void Run_Click();
    void cmdStop_Click();
    void cmdGrow_Click();
    // The one-second timer's tick (tests call it).
    void Timer1_Timer();

    // The send and download windows, replaced by tests: each runs its window modally.
    std::function<void(LinePort&)> runSendDialog;
    std::function<void(LinePort&)> runDownloadDialog;
    // Opens the help file at its contents.
    std::function<void()> openHelp;

    const ProgramEditor& model() const { return editor_; }

protected:
    void cancelWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shift+Tab outside the editor box passes the box by: the box would send it back to the list,
    // and Stop could not be reached backwards.
    bool focusNextPrevChild(bool next) override;

private:
    void showModel();
    void afterDirectoryClick(int position);
    void confirmTyped(bool moveFocus);
    void setButtonsTabStop(bool on);

    AppState& state_;
    LinePort& line_;
    ProgramEditor editor_;
    WindowUnit unit_;
    QComboBox* directory_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QList<QPushButton*> buttons_;
    QTimer* timer_ = nullptr;
    bool loading_ = false;
};

}  // namespace kel
