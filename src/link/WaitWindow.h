#pragma once
// The wait window: a small window without title bar that shows one bold status line while the
// program is busy with the unit or the printer. It never takes the keyboard from the user.
#include "WaitNotice.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace kel {

class WaitWindow : public QWidget, public WaitNotice {
    Q_OBJECT

public:
    // `mainWindow` comes to the front when the wait window closes.
    explicit WaitWindow(QWidget* mainWindow = nullptr);

    void setMessage(const QString& text) override;
    QString message() const override;
    void showWait() override;
    void closeWait() override;
    bool isWaitShown() const override;

private:
    QLabel* lblMsg_ = nullptr;
    QPointer<QWidget> mainWindow_;
};

}  // namespace kel
