#pragma once
// frmProbeMotor, "Probe Motor": the builder's modal probe window. Once shown it runs the probe
// (RunBuilderProbe) with a bold status line and a bar of the seconds; "&Close" stays disabled
// until the probe has ended. Closing it while it waits (the title bar, Escape) ends the wait, and
// the probe then touches the window no more.
#include "TravixBuilder.h"

#include "BuilderStepWindow.h"

namespace kel {

class BuilderProbeWindow : public BuilderStepWindow, private BuilderProbeView {
    Q_OBJECT

public:
    explicit BuilderProbeWindow(PacketPort& port, QWidget* parent = nullptr);
    ~BuilderProbeWindow() override;

    // How the probe ended; Closed until it has.
    BuilderProbe outcome() const { return outcome_; }
    bool running() const { return running_; }

protected:
    void done(int result) override;

private:
    void starting() override { running_ = true; }
    void run() override;
    void setStatus(const QString& text) override;
    void setBarRange(int minimum, int maximum) override;
    void setBarValue(int value) override;
    void enableClose() override;
    bool closed() const override { return closed_; }

    PacketPort& port_;
    bool running_ = false;
    bool closed_ = false;
    BuilderProbe outcome_ = BuilderProbe::Closed;
};

}  // namespace kel
