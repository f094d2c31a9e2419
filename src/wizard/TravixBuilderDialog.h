#pragma once
// frmTravixFinish, "Kel Project Builder": the last page of the wizard for a Travix project, modal
// over the hidden wizard. It mirrors a TravixBuilder: every click goes to the page's logic and the
// window then shows its buttons, focus and map again. Escape does nothing (the page has no
// Cancel); a title-bar close is the page's Close.
//
// The main window hands the wizard a TravixProjectBuilder made with its packet port and hooks:
//   TravixProjectBuilder builder(port, {commPortSetup, &tuningDialogs, {}});
//   mainWindow.projectBuilder = &builder;
#include "TravixBuilder.h"
#include "WizardDialog.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace kel {

class PacketPort;
class WizardMapWidget;

// The tuning windows the builder opens at its last step; the main window fills it in.
class BuilderTuningDialogs {
public:
    virtual ~BuilderTuningDialogs() = default;
    // frmWaveformAdjust, modal (a user motor).
    virtual void showWaveformTuning(QWidget* parent) = 0;
    // frmSetupOffset, modal.
    virtual void showQuellixValues(QWidget* parent) = 0;
};

// What the builder needs of the main window.
struct BuilderHooks {
    // fmComConfig, modal; true after its OK.
    std::function<bool(QWidget* parent)> commPortSetup;
    // Without it the last step opens nothing and goes on.
    BuilderTuningDialogs* tuning = nullptr;
    // SpecialMotor; without it the library decides from MotorName (a file in "Special Motors").
    std::function<bool()> specialMotor;
};

// The real windows of the page: the comm port setup, the download and probe windows, the tuning.
class QtBuilderScreens : public BuilderScreens {
public:
    QtBuilderScreens(PacketPort& port, const BuilderHooks& hooks) : port_(port), hooks_(hooks) {}
    // The window the modal windows are shown over.
    QWidget* parent = nullptr;

    void showCommPortSetup() override;
    bool showDownload() override;
    void showProbe() override;
    void showWaveformTuning() override;
    void showQuellixValues() override;
    void hourglass(bool on) override;

private:
    PacketPort& port_;
    const BuilderHooks& hooks_;
};

class TravixBuilderDialog : public QDialog {
    Q_OBJECT

public:
    TravixBuilderDialog(AppState& state, PacketPort& port, BuilderScreens& screens, WizardFlow& wizard,
                        QWidget* parent = nullptr);
    ~TravixBuilderDialog() override;

    TravixBuilder& page() { return page_; }
    // cmdFinishStep_Click, cmdNav_Click, picDriveMap_Click as the buttons and dots call them.
    void cmdFinishStep_Click(int index);
    void cmdNav_Click(int index);
    void picDriveMap_Click(int dot);
    void render();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // Runs a click and shows the page again; ends the dialog once the page has ended.
    void act(const std::function<void()>& click);

    TravixBuilder page_;
    std::array<QPushButton*, 4> steps_{};
    std::array<QPushButton*, 5> nav_{};
    WizardMapWidget* map_ = nullptr;
    bool closing_ = false;
};

// The ProjectBuilder the main window gives the wizard.
class TravixProjectBuilder : public ProjectBuilder {
public:
    TravixProjectBuilder(PacketPort& port, BuilderHooks hooks);
    BuilderAnswer run(WizardModel& wizard, QWidget* parent) override;

    BuilderHooks hooks;

private:
    PacketPort& port_;
};

}  // namespace kel
