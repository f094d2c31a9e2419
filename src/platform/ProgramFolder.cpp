#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kel {

namespace {

QString& Override()
{
    static QString folder;
    return folder;
}

QString MarkerIn(const QString& dir)
{
    return QDir(dir).filePath(QString::fromLatin1(kProgramDataMarker));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies what `to` does not have yet. The copies are the user's to change, so they are made
// writable even when the installed files are read-only. The marker is left to the caller.
bool CopyMissing(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    const auto entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            ok = CopyMissing(entry.filePath(), target) && ok;
        } else if (entry.fileName() != QLatin1String(kProgramDataMarker) && !QFileInfo::exists(target)) {
            ok = QFile::copy(entry.filePath(), target)
                && QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner) && ok;
        }
    }
    return ok;
}

}  // namespace

QString ResolveProgramFolder(const QString& exeDir, const QString& installedDataDir, const QString& userDataDir)
{
    if (QFileInfo::exists(MarkerIn(exeDir)))
        return exeDir;
    const QString installedMarker = MarkerIn(installedDataDir);
    const QString userMarker = MarkerIn(userDataDir);
    if (QFileInfo::exists(installedMarker)) {
        const bool current = QFileInfo::exists(userMarker) && ReadAll(userMarker) == ReadAll(installedMarker);
        if (current)
            return userDataDir;
        // The marker goes last, so an interrupted copy is taken up again at the next start.
        if (CopyMissing(installedDataDir, userDataDir)) {
            QFile::remove(userMarker);
            if (QFile::copy(installedMarker, userMarker))
                return userDataDir;
        }
        // The user's copy cannot be made: reading the installed data still works.
        return QFileInfo::exists(userMarker) ? userDataDir : installedDataDir;
    }
    return QFileInfo::exists(userMarker) ? userDataDir : exeDir;
}

QString ProgramFolder()
{
    if (!Override().isEmpty())
        return Override();
    static const QString folder = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        return ResolveProgramFolder(exeDir, QDir::cleanPath(exeDir + QStringLiteral("/../share/kinvora")),
                                    QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                        + QStringLiteral("/kinvora"));
    }();
    return folder;
}

void SetProgramFolderForTesting(const QString& folder)
{
    Override() = folder;
}

}  // namespace kel
