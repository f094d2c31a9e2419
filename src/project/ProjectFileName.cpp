#include "ProjectFileName.h"

#include "Prompts.h"

namespace kel {

namespace {

void ShowCaption(AppState& state)
{
    state.screen().captionChanged(MainCaption(state));
}

}  // namespace

QString MainCaption(const AppState& state)
{
    QString caption = kProgramTitle + QStringLiteral(" - ") + state.project.ProjectFileName;
    if (state.project.NotDownloaded)
        caption += kNotDownloadedMark;
    return caption;
}

void SetProjectFileName(AppState& state, const QString& fileName)
{
    state.project.ProjectFileName = fileName;
    // A newly named project starts with a caption without the mark, as the caption is written anew.
    state.project.NotDownloaded = false;
    state.project.MarkedByDifference = false;
    ShowCaption(state);
}

void SetNotDownloadedMark(AppState& state, bool mark)
{
    // A mark a command puts there stays, whether or not the project differs.
    state.project.MarkedByDifference = false;
    if (state.project.NotDownloaded == mark)
        return;
    state.project.NotDownloaded = mark;
    ShowCaption(state);
}

bool HasNotDownloadedMark(const AppState& state)
{
    return state.project.NotDownloaded;
}

}  // namespace kel
