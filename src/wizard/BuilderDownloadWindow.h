#pragma once
// frmDownload, "Download Setup": the builder's modal download window. Once shown it compiles the
// setup and sends it (SendBuilderSetup), with a bold status line and a bar. A close is refused
// while it sends; it closes itself when the send ends without a text to read, and otherwise keeps
// its failure text on the screen with "&Close" until the user dismisses it (the button, Escape or
// the title bar).
#include "TravixBuilder.h"

#include "BuilderStepWindow.h"

namespace kel {

class BuilderDownloadWindow : public BuilderStepWindow, private BuilderDownloadView {
    Q_OBJECT

public:
    explicit BuilderDownloadWindow(PacketPort& port, QWidget* parent = nullptr);
    ~BuilderDownloadWindow() override;

    // How the send ended (Quiet until it has).
    BuilderSend outcome() const { return outcome_; }
    bool sending() const { return sending_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void starting() override { sending_ = true; }
    void run() override;
    void setStatus(const QString& text) override;
    void setBarRange(int minimum, int maximum) override;
    void setProgressValue(int value) override;

    PacketPort& port_;
    bool sending_ = false;
    BuilderSend outcome_ = BuilderSend::Quiet;
};

}  // namespace kel
