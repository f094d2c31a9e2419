#include "AppState.h"
#include "MainWindow.h"
#include "QtButtonPresses.h"
#include "QtPrompts.h"
#include "SerialLink.h"
#include "TextFile.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A save under a file size limit then fails with its message, as on a full disk.
    kel::ReportFileSizeLimitAsWriteError();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kel Kinvora"));
    // A button pressed from the keyboard leaves the field first; a box inside a press cancels a
    // motor start.
    kel::InstallButtonPressRules();

    // Declared in the order they depend on each other: the window detaches from the link and the
    // prompts when it goes, so both outlive it.
    kel::AppState state;
    kel::SerialLink link(state);
    kel::MainWindow window(state, kel::MainWindow::Options{});
    kel::QtPrompts prompts(&window);
    state.setPrompts(&prompts);
    window.attachLink(link);

    const int result = window.start(QApplication::arguments().mid(1)) ? app.exec() : 0;
    state.setPrompts(nullptr);
    return result;
}
