#pragma once
// The link's windows on screen: the wait window's line, the unit-busy question, the connection
// result and the beep, for SerialLink::SetWindows.
#include "HolderWaitNotice.h"
#include "LinkWindows.h"

#include <QPointer>

#include <memory>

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

    // The wait window, made on first use.
    WaitWindow& wait();
    // The same window as the link's users show and close it: only the exchange that holds the link
    // (or anyone while it is free) changes it.
    WaitNotice& heldWait();

private:
    QWidget* dialogParent() const;

    AppState& state_;
    QPointer<QWidget> mainWindow_;
    QPointer<WaitWindow> wait_;
    std::unique_ptr<HolderWaitNotice> heldWait_;
};

}  // namespace kel
