#pragma once
// frmWaveformAdjust, "Setup Waveform Components": the modal window that tunes the six Quellix
// components of the drive live, on WaveformTuning. Three frames stand left to right as columns
// 2, 1 and 0 ("Quellix #1" L, "Quellix #2" M, "Quellix #3" H). Its controls are named as the
// window's controls, arrays by name and index (txtWWfmCompA0, sldWWfmCompB2, cmdWWfmRunTest1).
//
// Every close (Finish, the close box, Escape) stops a running test; a close asked during an
// exchange takes effect when the exchange has ended. Sliders take only the user's
// moves; setting them from code writes nothing.
#include "LinkState.h"
#include "WaveformTuning.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace kel {

class WaveformTuningDialog : public QDialog {
    Q_OBJECT

public:
    // Form_Load: the components are read here.
    WaveformTuningDialog(PacketPort& port, QWidget* parent = nullptr);

    WaveformTuning& tuning() { return tuning_; }
    // Form_Activate: after a failed read the window says so and closes without showing.
    int exec() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void renderTestState();
    QLineEdit* box(QuellixComponent c) const;
    QSlider* slider(QuellixComponent c) const;

    PacketPort& port_;
    WaveformTuning tuning_;
    // What the close would send, for an end that comes without it.
    CloseStopEntry closeStop_;
    std::array<QLineEdit*, kQuellixComponents> boxes_{};
    std::array<QSlider*, kQuellixComponents> sliders_{};
    // The values the boxes were last given.
    QuellixValues shown_{};
    std::array<QLineEdit*, kQuellixPairs> speeds_{};
    std::array<QPushButton*, kQuellixPairs> run_{};
    std::array<QPushButton*, kQuellixPairs> restore_{};
    bool closePending_ = false;
};

// Shows the window modally, as Project Update and the project builder do; the parameter table is
// filled by the caller. Returns UpdateStepOk: true when all six components could be read.
bool RunWaveformTuning(PacketPort& port, QWidget* parent);

}  // namespace kel
