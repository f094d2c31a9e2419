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
bool UpdateCopy(const QString& from, const QString& to, bool usersOwn, QString& why)
{
    if (!QDir().mkpath(to)) {
        why = QStringLiteral("%1 cannot be made").arg(to);
        return false;
    }
    bool ok = true;
    const QDir source(from);
    const auto entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QFileInfo target(QDir(to).filePath(entry.fileName()));
        // A link in the copy is the user's: what it points at is never written, folders included.
        if (target.isSymLink())
            continue;
        if (entry.isDir()) {
            ok = UpdateCopy(entry.filePath(), target.filePath(), usersOwn || IsUserMotorFolder(entry.fileName()), why)
                && ok;
            continue;
        }
        if (entry.fileName() == QLatin1String(kProgramDataMarker))
            continue;
        const bool missing = !target.exists();
        const bool stale = !usersOwn && target.isFile() && !SameContent(entry, target);
        if (!missing && !stale)
            continue;
        // A copy the user made read-only is still theirs to replace; the save refuses a file it
        // may not write (except for root), so it is made writable first.
        if (stale && !target.isWritable())
            QFile::setPermissions(target.filePath(), QFile::permissions(target.filePath()) | QFile::WriteOwner);
        QString error;
        if (CopyFileOver(entry.filePath(), target.filePath(), error) != 0) {
            why = target.filePath() + QStringLiteral(": ") + error;
            ok = false;
            continue;
        }
        if (!QFile::setPermissions(target.filePath(), QFile::permissions(target.filePath()) | QFile::WriteOwner)) {
            why = target.filePath() + QStringLiteral(": cannot be made writable");
            ok = false;
        }
    }
    return ok;
}

}  // namespace

QString ResolveProgramFolder(const QString& exeDir, const QString& installedDataDir, const QString& userDataDir,
                             QString* problem)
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
        if (UpdateCopy(installedDataDir, userDataDir, false, why)) {
            QString error;
            if (CopyFileOver(installedMarker, userMarker, error) == 0)
                return userDataDir;
            why = userMarker + QStringLiteral(": ") + error;
        }
        // The user's copy cannot be made: reading the installed data still works.
        const QString folder = QFileInfo::exists(userMarker) ? userDataDir : installedDataDir;
        if (problem)
            *problem = QStringLiteral("The program's data in %1 could not be brought up to date (%2). The data in %3 "
                                      "is used.")
                           .arg(userDataDir, why, folder);
        return folder;
    }
    return QFileInfo::exists(userMarker) ? userDataDir : exeDir;
}

namespace {

struct Resolved {
    QString folder;
    QString problem;
};

const Resolved& RealFolder()
{
    static const Resolved resolved = [] {
        Resolved r;
        const QString exeDir = QCoreApplication::applicationDirPath();
        r.folder = ResolveProgramFolder(exeDir, QDir::cleanPath(exeDir + QStringLiteral("/../share/kinvora")),
                                        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                            + QStringLiteral("/kinvora"),
                                        &r.problem);
        return r;
    }();
    return resolved;
}

}  // namespace

QString ProgramFolder()
{
    if (!Override().isEmpty())
        return Override();
    return RealFolder().folder;
}

QString ProgramFolderProblem()
{
    if (!Override().isEmpty())
        return {};
    return RealFolder().problem;
}

void SetProgramFolderForTesting(const QString& folder)
{
    Override() = folder;
}

}  // namespace kel
