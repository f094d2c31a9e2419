#include "MotorProbeWindow.h"

namespace kel {

void MotorProbeWindow::showNotice()
{
    show();
    // The probe runs no events until its first wait.
    repaint();
}

void MotorProbeWindow::showBar(int minimum, int maximum)
{
    setRange(minimum, maximum);
    setValue(minimum);
    setBarVisible(true);
}

}  // namespace kel
