#pragma once
// Sends the operator and administrator passwords of a command-language controller (modal).
// Nothing is read back. The port opens on first use; when it will not, the dialog stays open
// after the port's own message.
#include "PasswordEntry.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kel {

class LinePort;

class PasswordEntryDialog : public QDialog {
    Q_OBJECT

public:
    explicit PasswordEntryDialog(LinePort& line, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void boxChanged(PasswordEntry::Box box);
    // Send Password and Erase; pressed while another exchange holds the link, each goes out once
    // the link is free.
    void sendPassword();
    void erasePassword();

    LinePort& line_;
    PasswordEntry entry_;
    QLineEdit* txtOperPass_ = nullptr;
    QLineEdit* txtAdminPass_ = nullptr;
    QPushButton* cmdSendPass_ = nullptr;
};

}  // namespace kel
