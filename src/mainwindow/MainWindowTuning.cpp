// The modal tuning windows over the main window's packet port.
#include "MainWindow.h"

#include "QuellixValueDialog.h"
#include "WaveformTuningDialog.h"

namespace kel {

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

}  // namespace kel
