#pragma once
// The link's windows on screen: the wait window's line, the unit-busy question, the connection
// result and the beep, for SerialLink::SetWindows.
#include "LinkWindows.h"

#include <QPointer>

class QWidget;

namespace kel {

struct AppState;
class WaitWindow;

class QtLinkWindow final : public LinkWindows {
public:
    // `mainWindow` owns the wait window and parents the modal windows.
    QtLinkWindow(AppState& state, QWidget* mainWindow);
    ~QtLinkWindow() override;
    QtLinkWindow(const QtLinkWindow&) = delete;
    QtLinkWindow& operator=(const QtLinkWindow&) = delete;

    void SetWaitMessage(const QString& text) override;
    UnitBusyAnswer ShowUnitBusy(const UnitBusyRequest& request) override;
    void ShowConnectionResult(std::int16_t result, const QString& unitAddress) override;
    void Beep() override;
    void RestoreNormalPointer() override;

    // The wait window, made on first use; the callers that show it show and close it here.
    WaitWindow& wait();

private:
    QWidget* dialogParent() const;

    AppState& state_;
    QPointer<QWidget> mainWindow_;
    QPointer<WaitWindow> wait_;
};

}  // namespace kel
