/*
 * Decides where a project is saved and which folder the Open dialog starts in, using the project's
 * file name and the last folder kept with the recent files. ProjectFileChosen is the test the
 * other routines share. SaveProjectWhereChosen asks the screen for a path, starting from
 * ProposedSavePath, and hands it to SaveProjectUnder, which renames, writes, and restores the old
 * name if the write fails.
 */
#include "SaveLocation.h"

#include "ProjectFileName.h"
#include "ProjectFileWriter.h"
#include "ProjectModel.h"

#include <QDir>
#include <QFileInfo>

namespace kel {

bool ProjectFileChosen(const AppState& state)
{
    const QString& name = state.project.ProjectFileName;
    const QString file = FileNameFromPath(name);
    // The last test rejects a name that equals its own file part, that is, one with no folder.
    return !name.isEmpty() && file != QLatin1String("untitled.kel") && file != name;
}

QString ProposedSavePath(const AppState& state)
{
    const QString& name = state.project.ProjectFileName;
    if (ProjectFileChosen(state))
        return name;
    QString folder = state.recent.LastFolder;
    // A remembered folder that no longer exists falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString file = FileNameFromPath(name);
    // Example: name "Unit1.kel" with an existing last folder proposes Unit1.kel inside that
    // folder; an empty name proposes "untitled.kel" there.
    return QDir(folder).filePath(file.isEmpty() ? QStringLiteral("untitled.kel") : file);
}

QString OpenDialogFolder(const AppState& state)
{
    if (ProjectFileChosen(state)) {
        const QString folder = QFileInfo(state.project.ProjectFileName).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    const QString& last = state.recent.LastFolder;
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QString();
}

QString ProjectTitle(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Example: a path ending in "Motor.kel" gives "Motor"; a file name of four characters or fewer
    // gives an empty title.
    return name.left(qMax<qsizetype>(0, name.size() - 4));
}

bool SaveProjectUnder(AppState& state, const QString& path)
{
    Project& p = state.project;
    const QString oldName = p.ProjectFileName;
    const QString oldDriveName = p.DriveProjectName;
    // The mark is read before the rename and set again after each SetProjectFileName call.
    const bool marked = HasNotDownloadedMark(state);
    SetProjectFileName(state, path);
    SetNotDownloadedMark(state, marked);
    p.DriveProjectName = ProjectTitle(path);
    // Writes to the name as SetProjectFileName stored it, not to path.
    if (SaveProjectFile(state, p.ProjectFileName))
        return true;
    // The caption must not name a file that was never written.
    SetProjectFileName(state, oldName);
    SetNotDownloadedMark(state, marked);
    p.DriveProjectName = oldDriveName;
    return false;
}

bool SaveProjectWhereChosen(AppState& state)
{
    const QString path = state.screen().askSaveFileName(ProposedSavePath(state));
    // An empty path is a cancelled dialog, and nothing is changed.
    if (path.isEmpty())
        return false;
    return SaveProjectUnder(state, path);
}

}  // namespace kel
