#pragma once
// Sends the operator and administrator passwords of a command-language controller (modal).
// Nothing is read back; with the port closed nothing is sent.
#include "PasswordEntry.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kel {

struct AppState;
class MainCommands;

class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(AppState& state, MainCommands& commands, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void boxChanged(PasswordEntry::Box box);

    AppState& state_;
    MainCommands& commands_;
    PasswordEntry entry_;
    QLineEdit* txtOperPass_ = nullptr;
    QLineEdit* txtAdminPass_ = nullptr;
    QPushButton* cmdSendPass_ = nullptr;
};

}  // namespace kel
