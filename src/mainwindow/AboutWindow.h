#pragma once
// The About box: a child window of the main window (not modal), closed by its Close button.
#include <QWidget>

namespace kel {

class AboutWindow : public QWidget {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);

private:
    void closeWindow();
};

}  // namespace kel
