/*
 * Builds the HTML help page from the program's two command tables, and the file URL that opens
 * that page at one command's anchor. HelpPageHtml writes a fixed head, then one row per setup
 * mnemonic from SetupCommandRows and one row per program command from ProgramCommandRows, escaping
 * all table text. HelpPageUrl only forms the address; nothing here reads or writes the file.
 */
#include "HelpPage.h"

#include "ProgramCommands.h"
#include "SetupCommands.h"

#include <QDir>
#include <QStringList>

#include <map>

namespace kel {

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString SetupCommandRows()
{
    // A mnemonic that stands for several records (OE) is one command with one anchor.
    std::map<QString, QStringList> descriptions;
    // std::map sorts its keys, so this list keeps the order in which mnemonics first appear, and
    // the rows follow that order.
    QStringList order;
    for (const SetupCommand& c : SetupCommands()) {
        const QString mnemonic = QString::fromLatin1(c.mnemonic);
        if (!descriptions.count(mnemonic))
            order << mnemonic;
        // A record without a description still creates an empty entry, which later gives the "(no
        // description)" row. Several described records under one mnemonic end up in one cell,
        // joined with <br>.
        if (c.description)
            descriptions[mnemonic] << Escaped(QString::fromUtf16(c.description));
        else
            descriptions[mnemonic];
    }
    QString rows;
    for (const QString& mnemonic : order) {
        const QStringList& text = descriptions[mnemonic];
        // The two-argument arg substitutes in one pass, so a percent sign followed by a digit
        // inside a description stays as written. The mnemonic fills both the row id and the code
        // cell.
        rows += QStringLiteral("<tr id=\"%1\"><td><code>%1</code></td><td>%2</td></tr>\n")
                    .arg(Escaped(mnemonic), text.isEmpty() ? QStringLiteral("(no description)")
                                                           : text.join(QStringLiteral("<br>")));
    }
    return rows;
}

QString ProgramCommandRows()
{
    QString rows;
    for (const ProgramCommand& c : ProgramCommands()) {
        const QString caption = Escaped(QString::fromLatin1(c.caption));
        // Only a command with a keyword gets an id. The others show an empty command cell, and no
        // URL fragment can reach them.
        if (c.keyword)
            rows += QStringLiteral("<tr id=\"%1\"><td><code>%1</code></td><td>%2</td></tr>\n")
                        .arg(Escaped(QString::fromLatin1(c.keyword)), caption);
        else
            rows += QStringLiteral("<tr><td></td><td>%1</td></tr>\n").arg(caption);
    }
    return rows;
}

}  // namespace

QString HelpPageHtml()
{
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head><meta charset=\"utf-8\"><title>Kel Kinvora help</title>\n"
        "<style>table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 8px;text-align:left}"
        "tr:target{background:#ffc}</style></head>\n"
        "<body>\n"
        "<h1 id=\"%1\">Kel Kinvora</h1>\n"
        "<p>Kel Kinvora sets up and programs motion controllers and stepper drives over a serial line.</p>\n"
        "<ul>\n"
        "<li><a href=\"#projects\">Projects</a></li>\n"
        "<li><a href=\"#setup-commands\">Setup commands</a></li>\n"
        "<li><a href=\"#program-commands\">Program commands</a></li>\n"
        "</ul>\n"
        "<h2 id=\"projects\">Projects</h2>\n"
        "<p>A project is made for one controller type and kept in a <code>.kel</code> file. File &gt; New Project "
        "starts one, File &gt; Open Project reads one, File &gt; Save writes it and keeps the previous version as "
        "a <code>.bak</code> file.</p>\n"
        "<h2 id=\"setup-commands\">Setup commands</h2>\n"
        "<p>The setup of a command-language controller, as the setup windows edit it and Send All sends "
        "it: one command per setting.</p>\n"
        "<table>\n<tr><th>Command</th><th>Setting</th></tr>\n");
    // This is filled before any rows are appended, so percent signs in the row text never pass
    // through arg.
    page = page.arg(kHelpContentsAnchor);
    page += SetupCommandRows();
    page += QStringLiteral(
        "</table>\n"
        "<h2 id=\"program-commands\">Program commands</h2>\n"
        "<p>The commands of the motion program language in which the program editor's programs are "
        "written.</p>\n"
        "<table>\n<tr><th>Command</th><th>Meaning</th></tr>\n");
    page += ProgramCommandRows();
    page += QStringLiteral("</table>\n</body>\n</html>\n");
    return page;
}

QUrl HelpPageUrl(const QString& programFolder, const QString& keyword)
{
    QUrl url = QUrl::fromLocalFile(QDir(programFolder).filePath(kHelpFileName));
    // With no keyword, the fragment is the h1 heading's id, which is the same contents anchor that
    // HelpPageHtml put there.
    url.setFragment(keyword.isEmpty() ? kHelpContentsAnchor : keyword);
    return url;
}

}  // namespace kel
