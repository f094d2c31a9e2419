#include "ProjectFileName.h"

#include "Prompts.h"

namespace kel {

void SetProjectFileName(AppState& state, const QString& fileName)
{
    state.project.ProjectFileName = fileName;
    state.MainCaption = kProgramTitle + QStringLiteral(" - ") + fileName;
    state.frame().captionChanged(state.MainCaption);
}

}  // namespace kel
