#pragma once
// Makes the desktop open *.kel files with this program: a MIME type and a desktop entry under the
// user's data folder. The MIME type is written when it differs from what is there; the desktop
// entry when there is none, or when the program it names is gone.
#include <QString>

namespace kel {

struct FileTypeRegistrationResult {
    bool changed = false;
    bool ok = true;
};

// dataHome: $XDG_DATA_HOME (or ~/.local/share); executable: the running program's path.
FileTypeRegistrationResult RegisterProjectFileType(const QString& dataHome, const QString& executable);
// The same for the running program, refreshing the desktop's caches when something changed.
void RegisterProjectFileType();

QString DesktopEntryText(const QString& executable);
QString MimeTypeText();

}  // namespace kel
