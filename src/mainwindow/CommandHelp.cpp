#include "CommandHelp.h"

#include "HelpPage.h"
#include "Prompts.h"

#include <QFileInfo>

namespace kel {

void ShowCommandHelp(AppState& state, const QString& programFolder, const PageOpener& open)
{
    if (state.project.ControllerFamily >= 0)
        return;
    const QUrl page = HelpPageUrl(programFolder);
    const QString path = page.toLocalFile();
    if (!QFileInfo::exists(path)) {
        state.prompts().tell(QString(), QStringLiteral("The help file %1 was not found.").arg(path),
                             PromptIcon::Warning);
        return;
    }
    // The path stands on a line of its own and is never broken at its slashes, where a box that
    // wraps its text would otherwise make it read as another path.
    if (!open || !open(page))
        state.prompts().tell(QString(),
                             QStringLiteral("No web browser could be started to show the help. "
                                            "Open the help page<p style=\"white-space:pre\">%1</p>in a web browser.")
                                 .arg(path.toHtmlEscaped()),
                             PromptIcon::Warning);
}

}  // namespace kel
