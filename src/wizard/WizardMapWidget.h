#pragma once
// The progress map at the left of the wizard: the panel of the chosen controller family with its
// title, line, dots in the five map colours and labels. A click on a dot reports its index.
#include "WizardFlow.h"

#include <QWidget>
#include <functional>

namespace kel {

class WizardMapWidget : public QWidget {
    Q_OBJECT

public:
    explicit WizardMapWidget(QWidget* parent = nullptr);

    void showPanel(WizardKind kind, const std::vector<DotColour>& colours);
    // Where a dot is drawn and takes clicks; its centre. Every row fits the panel's height.
    QRect dotRect(int dot) const;
    QPoint dotCentre(int dot) const;
    std::function<void(int)> onDotClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int rowCount() const;  // dots and axis markers
    int rowPitch() const;
    int rowCentre(int row) const;
    int rowOf(int dot) const;

    WizardKind kind_ = WizardKind::Calyra;
    std::vector<DotColour> colours_;
};

}  // namespace kel
