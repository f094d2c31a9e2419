#pragma once
// The project as its file text, read only, in a child window of the main window. Making it
// writes the work file and shows it; ConfigViewerOpen is set for the viewer's lifetime, so the
// View command can bring an open viewer to the front instead of writing the file again.
#include "ConfigurationText.h"

#include <QWidget>

class QPlainTextEdit;

namespace kel {

class ConfigViewer : public QWidget {
    Q_OBJECT

public:
    explicit ConfigViewer(AppState& state, QWidget* parent = nullptr, const QString& workFile = kConfigWorkFile);
    ~ConfigViewer() override;

    // The text shown, lines ended by CR LF as in the file.
    QString text() const { return text_; }

private:
    AppState& state_;
    QPlainTextEdit* txtConfig_ = nullptr;
    QString text_;
};

}  // namespace kel
