#include "ProjectFileName.h"

#include "Prompts.h"

namespace kel {

void SetProjectFileName(AppState& state, const QString& fileName)
{
    state.project.ProjectFileName = fileName;
    state.MainCaption = kProgramTitle + QStringLiteral(" - ") + fileName;
    state.frame().captionChanged(state.MainCaption);
}

void SetNotDownloadedMark(AppState& state, bool mark)
{
    QString& caption = state.MainCaption;
    const qsizetype star = caption.indexOf(u'*');
    if (mark) {
        if (star >= 0)
            return;
        caption += kNotDownloadedMark;
    } else {
        if (star < 0)
            return;
        caption.truncate(star);
    }
    state.frame().captionChanged(caption);
}

bool HasNotDownloadedMark(const AppState& state)
{
    return state.MainCaption.contains(u'*');
}

}  // namespace kel
