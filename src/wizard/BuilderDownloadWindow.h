#pragma once
// frmDownload, "Download Setup": the builder's modal download window. Once shown it compiles the
// setup and sends it (SendBuilderSetup), with a bold status line and a bar. A close is refused
// while it sends; it closes itself when the send ends without a text to read, and otherwise keeps
// its failure text on the screen with "&Close" until the user dismisses it (the button, Escape or
// the title bar).
#include "TravixBuilder.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kel {

class BuilderDownloadWindow : public QDialog, private BuilderDownloadView {
    Q_OBJECT

public:
    explicit BuilderDownloadWindow(PacketPort& port, QWidget* parent = nullptr);
    ~BuilderDownloadWindow() override;

    // How the send ended (Quiet until it has).
    BuilderSend outcome() const { return outcome_; }
    bool sending() const { return sending_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void run();
    void setStatus(const QString& text) override;
    void setBarRange(int minimum, int maximum) override;
    void setProgressValue(int value) override;

    PacketPort& port_;
    QLabel* label1_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    bool started_ = false;
    bool sending_ = false;
    BuilderSend outcome_ = BuilderSend::Quiet;
};

}  // namespace kel
