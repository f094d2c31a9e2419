#pragma once
// The mechanical system setup "Setup Mechanical System" (frmSetupMechanics), modal. Its rules
// are MechanicsSetup; OK hands the total inertia, the move unit and the ratio to the receiver (the
// drive axis window).
//
//   MechanicsSetupDialog dialog(state.drive.setup, prompts, ProgramFolder(), axisWindow, this);
//   dialog.exec();
#include "MechanicsSetup.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kel {

class MechanicsSetupDialog : public QDialog {
    Q_OBJECT

public:
    MechanicsSetupDialog(DriveSetup& setup, Prompts& prompts, const QString& programFolder, MechanicsReceiver& receiver,
                         QWidget* parent = nullptr);

    MechanicsSetup& mechanics() { return mechanics_; }

    // A catalogue that cannot be read has been told of at load: the dialog ends as Cancel
    // without showing.
    int exec() override;
    // Cancel, Escape and the close box: the values as they were at load.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    // After each choice: the window shows it, or acts as Cancel when the catalogue failed.
    void settle();
    void convertLoad();

    MechanicsSetup mechanics_;
    MechanicsReceiver& receiver_;
    Prompts& prompts_;
    QString programFolder_;
    bool refreshing_ = false;
    bool closing_ = false;
    QListWidget* listMechSys_ = nullptr;
    QLabel* lblPartNumber_ = nullptr;
    QComboBox* cboMechPN_ = nullptr;
    QLabel* label1_ = nullptr;
    QComboBox* cboMechExt_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* lblSystemInertia_ = nullptr;
    QLineEdit* txtSystemInertia_ = nullptr;
    QLabel* lblLoadMass_ = nullptr;
    QLineEdit* txtLoadMass_ = nullptr;
    QLabel* lblLoadUnit_ = nullptr;
    QComboBox* cboMoveUnit_ = nullptr;
    QGroupBox* fraDisRatio_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLineEdit* txtRatioN_ = nullptr;
    QLineEdit* txtRatioD_ = nullptr;
};

}  // namespace kel
