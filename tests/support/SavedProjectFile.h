#pragma once
// The project as its file holds it: saved to `path` and read back byte for byte.
#include "AppState.h"
#include "ProjectFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kel::test {

inline QByteArray SavedProjectFile(AppState& state, const QString& path)
{
    SaveProjectFile(state, path);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace kel::test
