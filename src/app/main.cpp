#include "AppState.h"
#include "ChoiceWidgets.h"
#include "DisplayAvailable.h"
#include "ExitStops.h"
#include "MainWindow.h"
#include "QtButtonPresses.h"
#include "QtPrompts.h"
#include "SerialLink.h"
#include "TerminationSignals.h"
#include "TextFile.h"

#include <QApplication>
#include <QSessionManager>

#include <cstdio>

int main(int argc, char** argv)
{
    // A save under a file size limit then fails with its message, as on a full disk.
    kel::ReportFileSizeLimitAsWriteError();
    kel::DisplayAvailable display(argc, argv);
    if (!display.found()) {
        std::fputs("Kel Kinvora needs a display: start it in a graphical session (X or Wayland), or on a virtual "
                   "display with xvfb-run -a ./run.sh (xvfb-run comes with the Debian packages xvfb and xauth).\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    display.close();  // the toolkit holds its own connection now
    QApplication::setApplicationName(QStringLiteral("Kel Kinvora"));
    // A button pressed from the keyboard leaves the field first; a box inside a press cancels a
    // motor start.
    kel::InstallButtonPressRules();
    // The arrow keys choose the option they move to, in every window.
    kel::InstallOptionKeys();

    // Declared in the order they depend on each other: the window detaches from the link and the
    // prompts when it goes, so both outlive it.
    kel::AppState state;
    kel::SerialLink link(state);
    kel::MainWindow window(state, kel::MainWindow::Options{});
    kel::QtPrompts prompts(&window);
    state.setPrompts(&prompts);
    window.attachLink(link);
    // The toolkit ends the process with exit() when its display connection breaks: the motors
    // still get their stops, written at the exit, unless the program's own close sent them.
    const kel::ExitStops exitStops(link, [&window] { return window.closed(); });
    // A logout, a closed terminal, kill or Ctrl+C ends the program through its close: the motors
    // stop before the port closes and the settings are written; nobody is there to be asked.
    const kel::TerminationSignals endSignals([&window](int) { window.closeUnasked(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!window.endOfSession(mayAsk))
            manager.cancel();
        if (mayAsk)
            manager.release();
    });

    // A close that ran during the start (a signal under the start-up dialog) leaves nothing to run.
    const bool started = window.start(QApplication::arguments().mid(1)) && window.isVisible();
    const int result = started ? app.exec() : 0;
    state.setPrompts(nullptr);
    return result;
}
