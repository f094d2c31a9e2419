#pragma once
// The window of the motor probe: a bold status line and a progress bar, shown without waiting, no
// close box (the probe closes it).
#include "MotorProbe.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kel {

class MotorProbeWindow : public QDialog, public ProbeNotice {
    Q_OBJECT

public:
    explicit MotorProbeWindow(QWidget* parent = nullptr);

    void showNotice() override;
    void setMessage(const QString& text) override;
    void showBar(int minimum, int maximum) override;
    void hideBar() override;
    void setBarValue(int value) override;
    void closeNotice() override;

    QString message() const;
    int barValue() const;
    bool barShown() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* lblMessage1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    bool closing_ = false;
};

}  // namespace kel
