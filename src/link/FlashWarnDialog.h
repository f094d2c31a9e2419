#pragma once
// The second firmware warning: OK goes on, Cancel and the close box stop. With Shift and Alt held
// the keys B, F and S choose the boot sector or force a speed (FlashWarnKeyChord), except for the
// drive types.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kel {

struct AppState;

class FlashWarnDialog : public QDialog {
    Q_OBJECT

public:
    FlashWarnDialog(AppState& state, bool keyChords, QWidget* parent = nullptr);

    // Shows the window modally; true only for OK.
    static bool ask(AppState& state, bool keyChords, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppState& state_;
    bool keyChords_;
    QLabel* lblWarn_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace kel
