#pragma once
// The connection result window: the words for a connection test's result and one button to close
// it (two, "&Yes" and "&No", when the go-ahead flag is not set).
#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

namespace kel {

class ConnectionResultWindow : public QDialog {
    Q_OBJECT

public:
    ConnectionResultWindow(std::int16_t result, const QString& unitAddress, bool goAhead, QWidget* parent = nullptr);

private:
    QLabel* lblMsg_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
};

}  // namespace kel
