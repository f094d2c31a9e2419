#pragma once
// The project as the text its file would hold, for the configuration viewer.
#include "AppState.h"

#include <QString>

namespace kel {

// The viewer stops reading once its text has reached this many characters.
inline constexpr qsizetype kConfigTextLimit = 32768;
inline const QString kConfigTooLargeText =
    QStringLiteral("The entire file is too large to be shown in the configuration text window.");

// Saves the project to `workFile` as any save does (backup, recent-file list, ProjectIsNew
// cleared; ProjectModified and the project's name untouched), then reads it back line by line,
// each line followed by CR LF, until the text reaches kConfigTextLimit characters. Failures are
// told to the user; a save that failed gives an empty text rather than an older file.
// An empty `workFile` is the program folder's "data.kel".
QString LoadConfigurationText(AppState& state, const QString& workFile = {});

// The reading half: the file's lines until the text reaches the limit; "too large" is told when
// the text passed it.
QString ReadConfigurationText(AppState& state, const QString& path);

}  // namespace kel
