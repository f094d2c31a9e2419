/*
 * Moves a file name to the front of the recent-file list, removing its older copy and trimming the
 * list to kMaxRecentFiles.
 */
#include "RecentFiles.h"

#include "WorkFiles.h"

namespace kel {

void AddToRecentFileList(AppState& state, const QString& fileName)
{
    if (fileName == QLatin1String("upload.kel") || fileName == UploadWorkFile())
        return;
    RecentFileList& r = state.recent;
    r.SeparatorVisible = true;
    // Already first: the list stays as it is and the screen is not told.
    if (!r.Entries.isEmpty() && r.Entries.first() == fileName)
        return;
    r.Entries.removeAll(fileName);
    r.Entries.prepend(fileName);
    while (r.Entries.size() > kMaxRecentFiles)
        r.Entries.removeLast();
    state.screen().recentFilesChanged();
}

}  // namespace kel
