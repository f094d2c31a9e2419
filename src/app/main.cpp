#include "FileTypeRegistration.h"
#include "LookupTables.h"
#include "ProjectModel.h"
#include "ProjectState.h"
#include "QtPrompts.h"
#include "Settings.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// Shows the project's caption on the frame window.
class FrameWindowHooks : public kel::FrameHooks {
public:
    explicit FrameWindowHooks(QMainWindow& w) : window_(w) {}
    void captionChanged(const QString& caption) override { window_.setWindowTitle(caption); }

private:
    QMainWindow& window_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(640, 480);

    kel::AppState state;
    kel::QtPrompts prompts(&window);
    FrameWindowHooks hooks(window);
    state.prompts = &prompts;
    state.hooks = &hooks;

    kel::InitTables(state);
    kel::ResetProject(state);
    kel::LoadRecentFileList(state);
    kel::LoadCommSettings(state);
    kel::RegisterProjectFileType();

    window.show();
    const int rc = app.exec();
    kel::SaveRecentFileList(state);
    kel::SaveCommSettings(state);
    return rc;
}
