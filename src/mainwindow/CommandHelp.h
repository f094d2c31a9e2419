#pragma once
// Command Help without the window: the help page of the program folder, shown in the desktop's
// browser for a command-language project. A page that is missing, or that no browser could show,
// is told with its path, so that the user can open it another way.
#include "AppState.h"

#include <QUrl>

#include <functional>

namespace kel {

// Shows the page in the desktop's browser; false when nothing could show it.
using PageOpener = std::function<bool(const QUrl& page)>;

void ShowCommandHelp(AppState& state, const QString& programFolder, const PageOpener& open);

}  // namespace kel
