#pragma once
// frmSetupOffset, "Set Quellix Values": the modal dialog that takes the four Quellix values of a
// motor's serial label into the project and sends them to the drive (QuellixValue.h). Boxes txtC
// (M1), txtD (M2), txtE (L1) and txtF (L2); buttons cmdHelp, cmdOK ("&Send") and cmdCancel.
#include "QuellixValue.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace kel {

class QuellixValueDialog : public QDialog {
    Q_OBJECT

public:
    QuellixValueDialog(PacketPort& port, QWidget* parent = nullptr);

    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    PacketPort& port_;
    // The send waits for the drive with the events running: a second Send or a Cancel then would
    // start a send inside the first or end the dialog under it.
    bool sending_ = false;
    std::array<QLineEdit*, 4> boxes_{};
};

// Shows the dialog modally, as Project Update and the project builder do; the parameter table is
// filled by the caller. Returns UpdateStepOk afterwards: a failed send clears it, anything else
// leaves it as it was.
bool RunQuellixValues(PacketPort& port, QWidget* parent);

}  // namespace kel
