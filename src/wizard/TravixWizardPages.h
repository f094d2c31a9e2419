#pragma once
// The widgets of the wizard's Travix pages (steps 22, 23, 25 and 27), built into the page frames
// of frmWizard. Like the window, they mirror the WizardModel: a user action goes to the page
// model through the window's `act` (read the boxes, act, show the model again).
#include "WizardModel.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPixmap;
class QPushButton;
class QWidget;

namespace kel {

class TravixWizardPages : public QObject {
    Q_OBJECT

public:
    using Act = std::function<void(std::function<void()>)>;
    using Picture = std::function<QPixmap(int)>;
    TravixWizardPages(WizardModel& model, const std::array<QWidget*, 4>& frames, Act act, Picture picture,
                      QObject* parent);

    // "Add Custom Motor": the motor editor, modal; the name it chose after OK, nothing after
    // Cancel. Tests put their own in.
    std::function<std::optional<QString>(QWidget* parent)> runMotorEditor;
    // The units converter of the load unit label: the value handed back by its OK, nothing after Cancel.
    std::function<std::optional<double>(const ConverterHandOver&, QWidget* parent)> runConverter;

    // Before a navigation button acts (not Cancel): what was typed is checked, as leaving the
    // field would have.
    void takeTyped();
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMotorPage(QWidget* page);
    void buildMechanicsPage(QWidget* page);
    void buildResolutionPage(QWidget* page);
    void buildIoPage(QWidget* page);

    WizardModel& model_;
    Act act_;
    Picture picture_;
    // Motor page.
    QComboBox* cboWMType_ = nullptr;
    QPushButton* cmdWEditMotor_ = nullptr;
    // Mechanics page.
    QListWidget* DBList1_ = nullptr;
    QLabel* imgMech_ = nullptr;
    std::array<QLabel*, 6> lblWMechanical_{};
    QComboBox* cboWMechPN_ = nullptr;
    QComboBox* cboWMechExt_ = nullptr;
    QLineEdit* txtWMechInertia_ = nullptr;
    QLabel* lblWMLoadInertia_ = nullptr;
    QLineEdit* txtWMLoadInertia_ = nullptr;
    QLabel* lblWMInertiaUnit_ = nullptr;
    QComboBox* cboMUnit_ = nullptr;
    QGroupBox* fraWMRatio_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    QLineEdit* Text2_ = nullptr;
    QLabel* Label24_ = nullptr;
    QLabel* Label26_ = nullptr;
    // Resolution page.
    QComboBox* cboWCmdType_ = nullptr;
    QLabel* lblWRes_ = nullptr;
    QComboBox* dbcboWRes_ = nullptr;
    // I/O page.
    std::array<QComboBox*, 4> cboWDInput_{};
    std::array<QPushButton*, 4> cmdWDInput_{};
    QComboBox* cboWDOutput_ = nullptr;
    QPushButton* cmdWDOutput_ = nullptr;
};

}  // namespace kel
