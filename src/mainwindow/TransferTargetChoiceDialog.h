#pragma once
// Asks whether a whole-project transfer goes to (or comes from) the unit or the Keypad. The caller
// sets TransferTarget (1 Send All, 0 Retrieve All) before it makes the dialog, and makes a new
// one for each showing; afterwards TransferTarget is 2 or 3, or nothing was chosen (close box).
#include <QDialog>

namespace kel {

struct AppState;

class TransferTargetChoiceDialog : public QDialog {
    Q_OBJECT

public:
    explicit TransferTargetChoiceDialog(AppState& state, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
};

}  // namespace kel
