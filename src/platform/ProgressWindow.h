#pragma once
// The shared progress window of the transfers: one status line and a progress bar. Its users
// show it (not modal), set the line and the bar, and close it with finish() when their work is
// done; the user cannot close it, and it never takes the keyboard from the user.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace kel {

class ProgressWindow : public QDialog {
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void setMessage(const QString& text);
    QString message() const;
    void setRange(int minimum, int maximum);
    void setValue(int value);
    int value() const;
    void setBarVisible(bool visible);
    bool barShown() const;
    // Closes the window (the only way it closes).
    void finish();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* lblMessage1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    bool finishing_ = false;
};

}  // namespace kel
