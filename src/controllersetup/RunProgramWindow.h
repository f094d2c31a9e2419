#pragma once
// fmRun, "Run Program": starts a program the unit holds, or sends the stop command. A child
// window of the main window; Enter in the field presses "&Send Stop Cmd" (on a focused button,
// that button) and Esc "&Close". It closes when the project stops being a command-language one
// (the main window calls projectTypeChanged). Its stop goes to the unit its last Run read.
#include "MdiChildWindow.h"
#include "WindowUnit.h"

class QPushButton;

namespace kel {

class IntInputField;
class LinePort;

class RunProgramWindow : public MdiChildWindow {
    Q_OBJECT

public:
    explicit RunProgramWindow(LinePort& line, QWidget* parent = nullptr);

    // Pressed during a status refresh, runs when its current query ends.
    void cmdRun_Click();
    void Command1_Click();
    void cmdClose_Click();
    void projectTypeChanged();
    // A text set by code: a number below 1 becomes 1, above 400 becomes 400.
    void setProgramNumberText(const QString& text);

    IntInputField* programNumber() const { return number_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool stillCommandLanguage();

    LinePort& line_;
    IntInputField* number_ = nullptr;
    WindowUnit unit_;
};

}  // namespace kel
