// The help page the build writes into the program folder: every command the program knows has its
// one anchor there, with what the program's tables say of it, and the page opens at its contents.
#include "HelpPage.h"
#include "ProgramCommands.h"
#include "SetupCommands.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>

using namespace kel;

namespace {

QString ShippedPage()
{
    // The program folder as the build lays it out.
    QFile f(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(kHelpFileName));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// The element of each id, up to the end of its line (the rows are one a line).
std::map<QString, std::vector<QString>> Anchors(const QString& page)
{
    std::map<QString, std::vector<QString>> anchors;
    static const QRegularExpression id(QStringLiteral("id=\"([^\"]*)\"[^\\n]*"));
    for (auto it = id.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        anchors[m.captured(1)].push_back(m.captured(0));
    }
    return anchors;
}

}  // namespace

TEST(HelpPage, EveryCommandOfTheTablesHasOneAnchorOnTheShippedPage)
{
    const QString page = ShippedPage();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(page, HelpPageHtml());  // the build wrote it from these very tables
    const auto anchors = Anchors(page);
    for (const auto& [name, elements] : anchors)
        EXPECT_EQ(elements.size(), 1u) << "anchor " << name.toStdString() << " is not unique";
    ASSERT_TRUE(anchors.count(kHelpContentsAnchor));

    for (const SetupCommand& c : SetupCommands()) {
        const QString mnemonic = QString::fromLatin1(c.mnemonic);
        SCOPED_TRACE(mnemonic.toStdString());
        ASSERT_TRUE(anchors.count(mnemonic));
        if (c.description) {  // a mnemonic of several records (OE) lists each one's description
            EXPECT_TRUE(anchors.at(mnemonic).front().contains(QString::fromUtf16(c.description).toHtmlEscaped()));
        }
    }
    int withHelp = 0;
    for (const ProgramCommand& c : ProgramCommands()) {
        SCOPED_TRACE(c.caption);
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.caption).toHtmlEscaped()));
        if (!c.keyword)
            continue;
        ++withHelp;
        const QString keyword = QString::fromLatin1(c.keyword);
        ASSERT_TRUE(anchors.count(keyword));
        EXPECT_TRUE(anchors.at(keyword).front().contains(QString::fromLatin1(c.caption).toHtmlEscaped()));
    }
    EXPECT_EQ(withHelp, 28);  // all buttons but "(Variable)" and "[Program Name]"
    ASSERT_TRUE(anchors.count("MC"));
    EXPECT_TRUE(anchors.at("MC").front().contains("Move Continuous (MC+)"));
    // No program keyword also names a setup command: each anchor is one command.
    for (const ProgramCommand& p : ProgramCommands())
        for (const SetupCommand& s : SetupCommands())
            if (p.keyword) {
                EXPECT_STRNE(p.keyword, s.mnemonic);
            }
}

TEST(HelpPage, OpensAtItsContentsOrAtAKeyword)
{
    const QUrl contents = HelpPageUrl(QStringLiteral("/opt/kel folder"));
    EXPECT_EQ(contents.toLocalFile(), "/opt/kel folder/kinvora.html");
    EXPECT_EQ(contents.fragment(), "contents");
    EXPECT_EQ(HelpPageUrl(QStringLiteral("/opt/kel"), QStringLiteral("MC")).fragment(), "MC");
}
