#pragma once
// What the main window does when it starts, when it is asked to close and when it closes.
#include "CommandHost.h"
#include "DeferredRequests.h"
#include "AppState.h"

#include <QStringList>

namespace kel {

// The project file named on the command line: the first argument that is not a switch (one
// beginning with "-", or "/DEBUG" in any case). Empty when there is none.
QString ProjectFileFromArguments(const QStringList& arguments);

// Tables, a new untitled project, the settings file; no port is opened.
void InitializeProgramState(AppState& state);

// Opens the command-line project the way File > Open does. A file that is missing, a folder or
// unreadable gets the reader's "File Error" message and nothing else.
void OpenCommandLineProject(AppState& state, CommandHost& host, const QString& path);

// After the window is shown: the start-up dialog until a choice succeeds. False when the
// program ends.
bool RunStartupChoices(AppState& state, CommandHost& host);

// The close decision: false refuses the close (it may be put off until the link is free).
bool MayCloseMainWindow(AppState& state, DeferredRequests& requests);
// The close when nobody can be asked (a signal, a session end that allows no questions): no save
// question, the project is not written. It is put off while an exchange holds the link, as the
// close box's is, and while `nested` (a modal window or a wait runs an event loop of its own), so
// that it runs where the code under it has ended; once nothing holds it, it runs however often it
// was put off.
bool MayCloseUnasked(AppState& state, DeferredRequests& requests, bool nested);

// Writes what the program remembers between runs; a settings file that cannot be written is told
// once, naming it.
void SaveProgramSettings(AppState& state);

}  // namespace kel
