#pragma once
// The firmware progress window: a child window of the main window with two lines of text and a
// bar. It has no close box and stays while the load runs; the loader's hide closes it. It never
// takes the focus from the window the user works in.
#include "FlashProgress.h"
#include "MdiChildWindow.h"

#include <QPointer>

class QMdiArea;
class QProgressBar;

namespace kel {

class FlashProgressWindow : public MdiChildWindow, public FlashProgress {
    Q_OBJECT

public:
    // Shown in `area`, the main window's.
    explicit FlashProgressWindow(QMdiArea& area);

    void setMaximum(int maximum) override;
    void setValue(int value) override;
    int value() const override;
    void showProgress() override;
    void hideProgress() override;

protected:
    // Neither the close box's key nor the closing of every child window ends a load.
    void cancelWindow() override {}

private:
    QPointer<QMdiArea> area_;
    QProgressBar* progressBar1_ = nullptr;
};

}  // namespace kel
