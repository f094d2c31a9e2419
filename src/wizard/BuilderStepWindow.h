#pragma once
// The builder's step windows: a modal, centred window with a bold status line, a bar and a
// "&Close" button, whose work starts once it is on the screen (run() is called once).
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kel {

class BuilderStepWindow : public QDialog {
    Q_OBJECT

protected:
    BuilderStepWindow(const QString& objectName, const QString& title, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    // Called as the window first shows, before run() is queued.
    virtual void starting() {}
    virtual void run() = 0;

    void showStatus(const QString& text);
    void showBarRange(int minimum, int maximum);
    void showBarValue(int value);

    QLabel* label1_ = nullptr;
    QPushButton* cmdClose_ = nullptr;

private:
    QProgressBar* bar_ = nullptr;
    bool started_ = false;
};

}  // namespace kel
