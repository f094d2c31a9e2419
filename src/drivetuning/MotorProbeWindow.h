#pragma once
// The window of the motor probe: the transfers' progress window, driven by the probe, which alone
// closes it.
#include "MotorProbe.h"
#include "ProgressWindow.h"

namespace kel {

class MotorProbeWindow : public ProgressWindow, public ProbeNotice {
    Q_OBJECT

public:
    explicit MotorProbeWindow(QWidget* parent = nullptr) : ProgressWindow(parent) {}

    void showNotice() override;
    void setMessage(const QString& text) override { ProgressWindow::setMessage(text); }
    void showBar(int minimum, int maximum) override;
    void hideBar() override { setBarVisible(false); }
    void setBarValue(int value) override { setValue(value); }
    void closeNotice() override { finish(); }

    int barValue() const { return value(); }
};

}  // namespace kel
