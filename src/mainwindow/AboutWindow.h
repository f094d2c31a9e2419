#pragma once
// The About box: a child window of the main window (not modal), closed by its Close button.
#include "MdiChildWindow.h"

namespace kel {

class AboutWindow : public MdiChildWindow {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace kel
