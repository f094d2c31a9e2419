#pragma once
// The unit-busy window: the controller is busy or faulted; go ahead (the caller then sends the
// kill line) or cancel. Its close box and Esc count as Cancel.
#include "LinkWindows.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kel {

class UnitBusyWindow : public QDialog {
    Q_OBJECT

public:
    explicit UnitBusyWindow(const UnitBusyRequest& request, QWidget* parent = nullptr);

    // The button that ended the window; Closed when the window was closed otherwise.
    UnitBusyAnswer answer() const { return answer_; }

    // Shows the window modally and gives its answer.
    static UnitBusyAnswer ask(const UnitBusyRequest& request, QWidget* parent = nullptr);

private:
    QLabel* lblMsg_ = nullptr;
    QPlainTextEdit* txtError_ = nullptr;
    QPushButton* cmdTryAgain_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    UnitBusyAnswer answer_ = UnitBusyAnswer::Closed;
};

}  // namespace kel
