#pragma once
// The modal choice of the project's controller type. Callers that need to know whether a type
// was confirmed set DialogCancelled before exec() and read it afterwards; the close box is Cancel.
#include "ControllerTypeChoice.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;

namespace kel {

class ControllerTypeChoiceDialog : public QDialog {
    Q_OBJECT

public:
    ControllerTypeChoiceDialog(AppState& state, MainCommands& commands, QWidget* parent = nullptr);

    // The option button of an index (control array "radioController", its index in the property
    // "index"); null for an index without an option.
    QAbstractButton* option(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ok();

    ControllerTypeSelection selection_;
    QButtonGroup* options_ = nullptr;
};

}  // namespace kel
