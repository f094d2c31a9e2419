#pragma once
// The firmware progress window: a child of the main window with two lines of text and a bar.
#include "FlashProgress.h"

#include <QWidget>

class QProgressBar;

namespace kel {

class FlashProgressWindow : public QWidget, public FlashProgress {
    Q_OBJECT

public:
    explicit FlashProgressWindow(QWidget* parent = nullptr);

    void setMaximum(int maximum) override;
    void setValue(int value) override;
    int value() const override;
    void showProgress() override;
    void hideProgress() override;

private:
    QProgressBar* progressBar1_ = nullptr;
};

}  // namespace kel
