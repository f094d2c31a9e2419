#pragma once
// fmGeneralSetup, "Miscellaneous Setup": the display format, unit number, power-up program, scan
// delay and stop-scan settings of a command-language controller project, on a MiscView (its
// logic in MiscSetup). A child window of the main window; open from construction until it
// closes, in the window registry as the miscellaneous setup window.
#include "FieldDescriptor.h"
#include "LinkChange.h"
#include "MdiChildWindow.h"
#include "MiscSetup.h"

#include <memory>
#include <vector>

namespace kel {

class FieldBinder;

class MiscSetupWindow : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    // Load: marks the project modified and shows it.
    explicit MiscSetupWindow(AppState& state, QWidget* parent = nullptr);
    ~MiscSetupWindow() override;

    WindowKind windowKind() const override { return WindowKind::Misc; }
    void writeBack() override { MiscOK(); }
    void reload() override { MiscLoad(); }

    void MiscLoad();
    // Writes the window back; it stays open and unchanged.
    void MiscOK();
    void cmdOK_Click();
    void cmdCancel_Click();

    const MiscView& view() const { return view_; }

protected:
    void cancelWindow() override { cmdCancel_Click(); }

private:
    FieldBinder& section(std::vector<FieldDescriptor> table);
    void pull();
    bool collectAll();
    void render();
    // The unit or port was changed elsewhere.
    void linkChanged();

    AppState& state_;
    MiscView view_;
    std::vector<std::unique_ptr<FieldBinder>> binders_;
    FieldBinder* unitBinder_ = nullptr;
    LinkChangeSubscription linkChange_;
};

}  // namespace kel
