#pragma once
// The dialog with which all work on a project begins: upload, launch, wizard or open. Make one
// for each showing and exec() it; the buttons do their work before exec() returns, and the
// caller reads StartupChoiceMade and DialogCancelled afterwards. The close box is no choice.
#include <QDialog>

class QToolButton;

namespace kel {

struct AppState;
class MainCommands;

class StartupChoicesDialog : public QDialog {
    Q_OBJECT

public:
    StartupChoicesDialog(AppState& state, MainCommands& commands, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // Escape does nothing: the dialog has no Cancel, and leaving it ends the program.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* addChoice(const char* name, const QString& caption, const QString& tooltip, const QString& picture);
    // Takes the dialog off the screen, then runs the choice.
    template <typename Choice> void choose(Choice choice);

    AppState& state_;
    MainCommands& commands_;
    QToolButton* firstChoice_ = nullptr;
};

}  // namespace kel
