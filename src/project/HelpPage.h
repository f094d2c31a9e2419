#pragma once
// The help page "kinvora.html" of the program folder. The build writes it from the
// program's own command tables, so it names exactly the commands the program knows: one anchor per
// setup command and per program command keyword, named by the command itself ("MT", "MC").
#include <QString>
#include <QUrl>

namespace kel {

inline const QString kHelpFileName = QStringLiteral("kinvora.html");
inline const QString kHelpContentsAnchor = QStringLiteral("contents");

// The whole page.
QString HelpPageHtml();

// The page in `programFolder`, at the anchor of `keyword`, or at its contents without one.
QUrl HelpPageUrl(const QString& programFolder, const QString& keyword = {});

}  // namespace kel
