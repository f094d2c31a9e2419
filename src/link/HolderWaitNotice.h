#pragma once
// The link's wait window belongs to the exchange that holds the link. Code that runs nested inside
// that exchange's waits (a menu command, a dialog's button, a terminal asked for meanwhile) neither
// shows, closes nor changes it: the window a transfer shows stays up, with its line, until that
// transfer closes it.
#include "LinkState.h"
#include "WaitNotice.h"

#include <functional>
#include <utility>

namespace kel {

class HolderWaitNotice final : public WaitNotice {
public:
    // `window` gives the window itself, made on first use.
    HolderWaitNotice(const LinkState& comm, std::function<WaitNotice&()> window)
        : comm_(comm), window_(std::move(window))
    {
    }

    void setMessage(const QString& text) override
    {
        if (holders())
            window_().setMessage(text);
    }
    QString message() const override { return window_().message(); }
    void showWait() override
    {
        if (holders())
            window_().showWait();
    }
    void closeWait() override
    {
        if (holders())
            window_().closeWait();
    }
    bool isWaitShown() const override { return window_().isWaitShown(); }

private:
    bool holders() const { return !comm_.CommBusy || comm_.CommBusy.HolderRuns(); }

    const LinkState& comm_;
    std::function<WaitNotice&()> window_;
};

}  // namespace kel
