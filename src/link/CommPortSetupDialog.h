#pragma once
// The comm port setup dialog (modal): port, unit number, transmit delay, RS-232 or RS-485 mode,
// the controller's echo, and a connection test. Its logic is CommPortSetup.
#include "CommPortSetup.h"

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kel {

class CommPortSetupDialog : public QDialog {
    Q_OBJECT

public:
    // Opening probes the ports (the port is closed afterwards). `defer` puts off a test while
    // another command holds the link (action code 5).
    CommPortSetupDialog(SerialLink& link, CommEchoMemory& echo, DeferRequest defer, QWidget* parent = nullptr);
    ~CommPortSetupDialog() override;

    CommPortSetup& setup() { return setup_; }
    // Test Connection, as its button does; the deferred request runs it so.
    void testConnection();

    // The dialog that is open now, if any.
    static CommPortSetupDialog* openDialog();

    // Closing is refused while the connection test runs.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    // The form's texts as the user left them.
    void collect();
    // The widgets as the form says.
    void refresh();
    void showBusy(bool busy);

    CommPortSetup setup_;
    std::array<QRadioButton*, 5> rbComm_{};
    QLineEdit* txtPortNum_ = nullptr;
    QLineEdit* unitNumText_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* transmitDelayText_ = nullptr;
    QLabel* label2_ = nullptr;
    QComboBox* cboBaudRate_ = nullptr;
    QGroupBox* fraMode_ = nullptr;
    std::array<QRadioButton*, 2> optCommMode_{};
    QGroupBox* frmEchoSelect_ = nullptr;
    QRadioButton* lblEchoOn_ = nullptr;
    QRadioButton* lblEchoOff_ = nullptr;
    QPushButton* comOK_ = nullptr;
    bool busy_ = false;
};

// The deferred request of the dialog's Test Connection (action code 5): brings the open dialog to
// the front and runs its test. False when no dialog is open (the request then does nothing).
bool RunDeferredCommSetupTest();

}  // namespace kel
