#pragma once
// frmProbeMotor, "Probe Motor": the builder's modal probe window. Once shown it runs the probe
// (RunBuilderProbe) with a bold status line and a bar of the seconds; "&Close" stays disabled
// until the probe has ended. Closing it while it waits (the title bar, Escape) ends the wait, and
// the probe then touches the window no more.
#include "TravixBuilder.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kel {

class BuilderProbeWindow : public QDialog, private BuilderProbeView {
    Q_OBJECT

public:
    explicit BuilderProbeWindow(PacketPort& port, QWidget* parent = nullptr);
    ~BuilderProbeWindow() override;

    // How the probe ended; Closed until it has.
    BuilderProbe outcome() const { return outcome_; }
    bool running() const { return running_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void run();
    void setStatus(const QString& text) override;
    void setBarRange(int minimum, int maximum) override;
    void setBarValue(int value) override;
    void enableClose() override;
    bool closed() const override { return closed_; }

    PacketPort& port_;
    QLabel* label1_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    bool started_ = false;
    bool running_ = false;
    bool closed_ = false;
    BuilderProbe outcome_ = BuilderProbe::Closed;
};

}  // namespace kel
