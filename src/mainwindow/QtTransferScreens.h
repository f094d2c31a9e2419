#pragma once
// The transfers' and the firmware load's windows on screen: the wait window, the progress window,
// the hourglass, the firmware warning window, the file dialog and the firmware progress window.
#include "ControllerFlash.h"
#include "TransferWindows.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace kel {

struct AppState;
class FlashProgressWindow;
class ProgressWindow;

class QtTransferScreens final : public TransferWindows, public TransferProgress, public FlashScreens {
public:
    // `wait` is the link's wait window; `statusText` sets the main window's status bar text. The
    // main window holds the area of child windows that the firmware progress window opens in.
    QtTransferScreens(AppState& state, QWidget* mainWindow, WaitNotice& wait,
                      std::function<void(const QString&)> statusText);
    ~QtTransferScreens() override;
    QtTransferScreens(const QtTransferScreens&) = delete;
    QtTransferScreens& operator=(const QtTransferScreens&) = delete;

    // TransferWindows
    WaitNotice& wait() override { return wait_; }
    TransferProgress& progress() override { return *this; }
    void hourglass(bool on) override;

    // TransferProgress
    void showProgress(const QString& message, int maximum) override;
    void setProgressValue(int value) override;
    void closeProgress() override;

    // FlashScreens
    bool showFlashWarning(bool keyChords) override;
    QString askFirmwareFile(const QString& title, const QString& filter, const QString& startFolder) override;
    FlashProgress& flashProgress() override;
    void setStatusText(const QString& text) override;

    // Test seams: the warning window's answer and the file dialog's choice.
    std::function<bool(bool keyChords)> flashWarning;
    std::function<QString(const QString& title, const QString& filter)> firmwareFile;

private:
    AppState& state_;
    QPointer<QWidget> mainWindow_;
    WaitNotice& wait_;
    std::function<void(const QString&)> statusText_;
    QPointer<ProgressWindow> progress_;
    QPointer<FlashProgressWindow> flashProgress_;
    int hourglassDepth_ = 0;
};

}  // namespace kel
