#pragma once
// frmWizard, "Kel Project Wizard": the modal window of the project wizard. It mirrors a
// WizardModel: every click goes to the model and the window then shows the model again, with its
// controls' signals blocked while it does. A title-bar close and Escape are Cancel.
#include "WizardModel.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kel {

class IntInputField;
class TravixWizardPages;
class WizardMapWidget;

// The project builder page (frmTravixFinish) that Accept of a Travix project hands over to. It
// answers how it ended; the wizard then shows itself again (Back, a map dot) or ends (Close,
// Finish). The builder opens the waveform tuning window and the Quellix value dialog through the
// main window.
enum class BuilderAnswer { Back, MapDot, Close, Finish };
class ProjectBuilder {
public:
    virtual ~ProjectBuilder() = default;
    // Modal; SetupDownloaded of the flow is set when the builder sent the setup.
    virtual BuilderAnswer run(WizardModel& wizard, QWidget* parent) = 0;
};

class WizardDialog;
// The wizard and the builder as one loop (hiding a dialog inside its own exec would end it).
// `current` points at the wizard while it runs; the caption mark is applied when both end.
// Without a builder, Accept ends the wizard as the builder's Close does.
void RunProjectWizard(AppState& state, QWidget* parent, ProjectBuilder* builder, QPointer<WizardDialog>& current,
                      std::function<void(bool, const QString&)> statusBar = {});

class WizardDialog : public QDialog {
    Q_OBJECT

public:
    // Load: the project is reset and step 0 shows (the model's load).
    explicit WizardDialog(AppState& state, QWidget* parent = nullptr,
                          std::function<void(bool, const QString&)> statusBar = {});
    ~WizardDialog() override;

    WizardModel& model() { return *model_; }
    TravixWizardPages& travixPages() { return *travix_; }
    // cmdNav_Click; the exit it caused (the dialog is done on Cancel, Finish or Accept).
    WizardExit cmdNav_Click(int index);
    WizardExit lastExit() const { return exit_; }
    void render();

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPages();
    // The navigation strip along the bottom of what the frame leaves, the steps above it.
    void placeStrip();
    QWidget* page(int step);
    void pull();
    void focusFirstField(QWidget* frame);
    QPixmap picture(int number) const;
    QPixmap picture(const QString& name) const;

    AppState& state_;
    std::unique_ptr<WizardModel> model_;
    WizardExit exit_ = WizardExit::None;
    bool rendering_ = false;
    int shownPage_ = -1;

    std::array<QWidget*, kStepFrameCount> frames_{};
    std::array<QPushButton*, 5> nav_{};
    std::array<QRadioButton*, 15> radioController_{};
    QLabel* lblProduct_ = nullptr;
    QLabel* imgProduct_ = nullptr;
    WizardMapWidget* map_ = nullptr;
    // Indexer drive page.
    QComboBox* cboDriveType_ = nullptr;
    QComboBox* cboMR_ = nullptr;
    QRadioButton* optELHigh_ = nullptr;
    QRadioButton* optELLow_ = nullptr;
    QRadioButton* optFLHigh_ = nullptr;
    QRadioButton* optFLLow_ = nullptr;
    QLabel* imgDrive_ = nullptr;
    // Servo motor page.
    std::array<QRadioButton*, 4> servoOptions_{};
    QComboBox* cboServoMotor_ = nullptr;
    QComboBox* cboServoMR_ = nullptr;
    QLabel* imgServo_ = nullptr;
    // Calyra motor page.
    QComboBox* cboCalyraMotor_ = nullptr;
    // Encoder page.
    std::array<QRadioButton*, 5> optEM_{};
    QButtonGroup* emGroup_ = nullptr;
    IntInputField* txtER_ = nullptr;
    IntInputField* txtFE_ = nullptr;
    // Units page.
    QComboBox* cboDU_ = nullptr;
    QComboBox* cboVU_ = nullptr;
    QComboBox* cboAU_ = nullptr;
    // Mechanics page.
    QListWidget* lstMech_ = nullptr;
    QComboBox* cboMechPN_ = nullptr;
    QLabel* imgMech_ = nullptr;
    // Travix pages.
    TravixWizardPages* travix_ = nullptr;
    // Summary.
    QPlainTextEdit* txtFinish_ = nullptr;
    std::array<QPushButton*, 4> cmdFinishAxis_{};
};

}  // namespace kel
