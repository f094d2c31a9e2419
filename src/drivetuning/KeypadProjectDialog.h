#pragma once
// "Select Project Name": the Keypad's eight project locations with their names; OK tells the
// Keypad which location the next transfer is for (KeypadSelection). A Keypad whose names cannot
// be read, or a port whose device has gone (the link has told the user), closes the dialog as soon
// as it shows, and so does the device going while it is open, with nothing selected.
#include "KeypadTransfers.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace kel {

class KeypadProjectDialog : public QDialog {
    Q_OBJECT

public:
    // `loaded` runs once the names were read (the caller's "Gathering..." window closes there).
    KeypadProjectDialog(PacketPort& port, const std::function<void()>& loaded, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    // The close box and Esc count as Cancel.
    void reject() override;

private:
    void showName(int location);
    // The names were read and the port is still there.
    bool usable() const;

    PacketPort& port_;
    KeypadSelection selection_;
    QComboBox* cboPrjNumber_ = nullptr;
    QPlainTextEdit* txtPrjName_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool loaded_ = false;
    bool answered_ = false;
};

}  // namespace kel
