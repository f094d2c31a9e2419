/*
 * Runs the builder's motor probe in a modal window. starting() sets running_, run() probes through
 * port_ with this window as the view, and enableClose() lets the user out once the probe ends.
 */
#include "BuilderProbeWindow.h"

#include <QPushButton>

namespace kel {

BuilderProbeWindow::BuilderProbeWindow(PacketPort& port, QWidget* parent)
    : BuilderStepWindow(QStringLiteral("frmProbeMotor"), QStringLiteral("Probe Motor"), parent), port_(port)
{
    // Enabled only by enableClose().
    cmdClose_->setEnabled(false);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { accept(); });
}

BuilderProbeWindow::~BuilderProbeWindow() = default;

void BuilderProbeWindow::run()
{
    outcome_ = RunBuilderProbe(port_, *this);
    running_ = false;
}

void BuilderProbeWindow::done(int result)
{
    // Every way out (the button, Escape, the title bar) comes here; a wait still running ends.
    closed_ = true;
    QDialog::done(result);
}

void BuilderProbeWindow::setStatus(const QString& text)
{
    showStatus(text);
}

void BuilderProbeWindow::setBarRange(int minimum, int maximum)
{
    showBarRange(minimum, maximum);
}

void BuilderProbeWindow::setBarValue(int value)
{
    showBarValue(value);
}

void BuilderProbeWindow::enableClose()
{
    cmdClose_->setEnabled(true);
    cmdClose_->setFocus();
}

}  // namespace kel
