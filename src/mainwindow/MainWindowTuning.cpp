// The modal tuning windows over the main window's packet port, for Project Update and for the
// project builder's tuning step.
#include "MainWindow.h"

#include "QuellixValueDialog.h"
#include "TravixBuilderDialog.h"
#include "WaveformTuningDialog.h"

namespace kel {

namespace {

class MainWindowTuningDialogs : public BuilderTuningDialogs {
public:
    explicit MainWindowTuningDialogs(MainWindow& window) : window_(window) {}
    void showWaveformTuning(QWidget* parent) override { window_.runWaveformTuningDialog(parent); }
    void showQuellixValues(QWidget* parent) override { window_.runQuellixValueDialog(parent); }

private:
    MainWindow& window_;
};

}  // namespace

bool MainWindow::runQuellixValueDialog(QWidget* parent)
{
    PacketPort* port = packetPort();
    if (!port)
        return false;
    RunQuellixValues(*port, parent ? parent : this);
    return true;
}

bool MainWindow::runWaveformTuningDialog(QWidget* parent)
{
    PacketPort* port = packetPort();
    if (!port)
        return false;
    RunWaveformTuning(*port, parent ? parent : this);
    return true;
}

std::unique_ptr<BuilderTuningDialogs> MainWindow::makeBuilderTuningDialogs()
{
    return std::make_unique<MainWindowTuningDialogs>(*this);
}

}  // namespace kel
