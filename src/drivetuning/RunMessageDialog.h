#pragma once
// frmRunMessage: the modal notice that the project's changes have not reached the drive, offering
// Send All, Retrieve All or Cancel. The caller sets the caption and tests the unsent mark again
// once the notice has closed.
#include <QDialog>

#include <functional>

namespace kel {

// The whole-project transfers the notice starts (the main window's Send All and Retrieve All).
struct ProjectTransfers {
    std::function<void()> sendAll;
    std::function<void()> retrieveAll;
};

class RunMessageDialog : public QDialog {
    Q_OBJECT

public:
    RunMessageDialog(const QString& caption, ProjectTransfers transfers, QWidget* parent = nullptr);

    void cmdSend_Click();
    void cmdRetrieve_Click();

private:
    ProjectTransfers transfers_;
};

}  // namespace kel
