#include "MainWindow.h"
#include "ProjectState.h"
#include "QtPrompts.h"
#include "SerialLink.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kel Kinvora"));

    kel::AppState state;
    kel::MainWindow window(state, kel::MainWindow::Options{});
    kel::QtPrompts prompts(&window);
    state.prompts = &prompts;
    kel::SerialLink link(state);
    window.attachLink(link);

    if (!window.start(QApplication::arguments().mid(1)))
        return 0;
    return app.exec();
}
