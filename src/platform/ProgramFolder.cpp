#include "ProgramFolder.h"

#include "TextFile.h"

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

// The user's own motors live in folders of this name, even where the installed data has one.
bool IsUserMotorFolder(const QString& name)
{
    return name == QLatin1String("Special Motors");
}

bool SameContent(const QFileInfo& a, const QFileInfo& b)
{
    return a.size() == b.size() && ReadAll(a.filePath()) == ReadAll(b.filePath());
}

// Brings the user's copy up to the installed data: adds what it lacks and replaces what the program
// only reads. What the installation does not ship (work files, the firmware copy, the user's
// motors) is never touched, nor is a link followed. The copies are the user's, so they are made
// writable even when the installed files are read-only. The marker is left to the caller.
bool UpdateCopy(const QString& from, const QString& to, bool usersOwn)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QDir source(from);
    const auto entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QFileInfo target(QDir(to).filePath(entry.fileName()));
        if (entry.isDir()) {
            ok = UpdateCopy(entry.filePath(), target.filePath(), usersOwn || IsUserMotorFolder(entry.fileName())) && ok;
            continue;
        }
        if (entry.fileName() == QLatin1String(kProgramDataMarker))
            continue;
        const bool missing = !target.exists() && !target.isSymLink();
        const bool stale = !usersOwn && target.isFile() && !target.isSymLink() && !SameContent(entry, target);
        if (!missing && !stale)
            continue;
        QString why;
        ok = CopyFileOver(entry.filePath(), target.filePath(), why) == 0
            && QFile::setPermissions(target.filePath(), QFile::permissions(target.filePath()) | QFile::WriteOwner)
            && ok;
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
        QString why;
        if (UpdateCopy(installedDataDir, userDataDir, false) && CopyFileOver(installedMarker, userMarker, why) == 0)
            return userDataDir;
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
