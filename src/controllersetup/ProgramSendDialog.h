#pragma once
// fmSendProgram, "Send Program" (to this unit or all units, after the unit checks), and
// fmDownloadProgram, "Download Program" (sends the shown program; no close box, Esc does nothing,
// closes itself 250 ms after the line went out or at once after an error). Logic: ProgramSendFlow.
#include <QDialog>

class QLabel;
class QRadioButton;
class QTimer;

namespace kel {

class LinePort;

class SendProgramDialog : public QDialog {
    Q_OBJECT

public:
    // Load: go-ahead and this-unit cleared, the options set.
    explicit SendProgramDialog(LinePort& line, QWidget* parent = nullptr);

    void bnSend_Click();
    void bnCancel_Click();

    // Cancel, Esc and the close box: the all-units flag cleared, no go-ahead.
    void reject() override;

private:
    LinePort& line_;
    QRadioButton* allUnits_ = nullptr;
    QRadioButton* thisUnit_ = nullptr;
};

class DownloadProgramDialog : public QDialog {
    Q_OBJECT

public:
    explicit DownloadProgramDialog(LinePort& line, QWidget* parent = nullptr);

    // The load's download (run once, after the window is shown; tests may call it first).
    void download();
    // The 250 ms tick after the download.
    void Timer1_Timer();
    QTimer* closeTimer() const { return timer_; }

    // Esc and the window's close do nothing: the window closes itself.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    LinePort& line_;
    QLabel* message_ = nullptr;
    QTimer* timer_ = nullptr;
    bool started_ = false;
};

}  // namespace kel
