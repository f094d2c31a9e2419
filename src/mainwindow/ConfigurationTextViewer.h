#pragma once
// The project as its file text, read only, in a child window of the main window. Making it
// writes the work file and shows it; it stays in the window registry for its lifetime, so the
// View command can bring an open viewer to the front instead of writing the file again.
#include "ConfigurationText.h"
#include "MdiChildWindow.h"

class QPlainTextEdit;

namespace kel {

class ConfigurationTextViewer : public MdiChildWindow, public RegisteredWindow {
    Q_OBJECT

public:
    explicit ConfigurationTextViewer(AppState& state, QWidget* parent = nullptr, const QString& workFile = {});
    ~ConfigurationTextViewer() override;

    // The text shown, lines ended by CR LF as in the file.
    QString text() const { return text_; }
    WindowKind windowKind() const override { return WindowKind::ConfigurationTextViewer; }
    // The size it opens with; its text box alone would ask for much less.
    QSize sizeHint() const override;

private:
    AppState& state_;
    QPlainTextEdit* txtConfig_ = nullptr;
    QString text_;
    WindowRegistration registration_{state_.windows.registry, *this};
};

}  // namespace kel
