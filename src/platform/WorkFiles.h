#pragma once
// The work files the program writes for itself, all in the writable program folder, never in the
// current folder, where they could overwrite a user's own file of that name.
#include "ProgramFolder.h"

#include <QDir>

namespace kel {

inline QString WorkFilePath(const QString& name)
{
    return QDir(ProgramFolder()).filePath(name);
}
// The project as text for the configuration viewer.
inline QString ConfigWorkFile()
{
    return WorkFilePath(QStringLiteral("data.kel"));
}
// The captured upload of a command-language controller.
inline QString UploadWorkFile()
{
    return WorkFilePath(QStringLiteral("upload.kel"));
}
// The packet log of a drive download.
inline QString SendLogPath()
{
    return WorkFilePath(QStringLiteral("download.kel"));
}

}  // namespace kel
