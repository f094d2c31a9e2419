// How received text is added to the terminal's box.
#include "TerminalText.h"
#include "QtPrinters.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace kel;

namespace {

// A text widget's text kept only through the edits the box hands out.
void Mirror(QString& shown, const TerminalEdit& edit)
{
    shown.chop(edit.chopBack);
    shown += edit.insert;
    shown.remove(0, edit.dropFront);
}

}  // namespace

TEST(TerminalText, ReceivedTextIsWorkedIntoTheBox)
{
    const struct {
        QString before;
        QString data;
        QString after;
        QString shown;      // data as it went in
        qsizetype chopped;  // characters the widget loses at its end
    } cases[] = {
        {"", "AB\r\n", "AB\r\n", "AB\r\n", 0},
        {"x", "\n", "x", "", 0},    // a lone LF is not shown
        {"", "X\bY", "Y", "Y", 0},  // a backspace rubs out the character before it
        {"", "AB\b\bC", "C", "C", 0},
        {"abc", "\bZ", "abZ", "Z", 1},    // at the start it rubs out the box's last character
        {"abc", "\b\bZ", "abZ", "Z", 1},  // only one, however many come
        {"abc", "\b", "ab", "", 1},
        {"", "\bA", "A", "A", 0},  // nothing to rub out in an empty box
        {"ok", "A\rB\r", "okA\r\nB\r\n", "A\r\nB\r\n", 0},
        {"", "1\r\n2\n\r", "1\r\n2\r\n", "1\r\n2\r\n", 0},
        {"a\r\n", "\bZ", "a\rZ", "Z", 0},  // the LF of a CR LF is no line break of its own
        {"a\r", "\b", "a", "", 1},
        {"ab", "c\n\bd", "abcd", "cd", 0},  // a backspace may rub out an LF before it goes
    };
    for (const auto& c : cases) {
        TerminalText box;
        box.setText(c.before);
        QString data = c.data;
        const TerminalEdit edit = box.showData(data);
        EXPECT_EQ(box.text(), c.after) << c.data.toStdString();
        EXPECT_EQ(data, c.shown) << c.data.toStdString();
        EXPECT_EQ(edit.insert, TerminalDisplayText(c.shown)) << c.data.toStdString();
        EXPECT_EQ(edit.chopBack, c.chopped) << c.data.toStdString();
        EXPECT_EQ(edit.dropFront, 0) << c.data.toStdString();
    }
}

TEST(TerminalText, AFullBoxDropsItsOldestText)
{
    const struct {
        qsizetype before;
        qsizetype kept;
    } cases[] = {
        {20000, 15904}, {16384, 12288}, {16383, 16383},  // not full yet: the box grows past the limit
    };
    for (const auto& c : cases) {
        TerminalText box;
        QString text;
        for (qsizetype i = 0; i < c.before; ++i)
            text += QChar(char16_t(u'a' + i % 26));
        box.setText(text);
        QString data = "!";
        const TerminalEdit edit = box.showData(data);
        EXPECT_EQ(edit.dropFront, c.before - c.kept) << c.before;
        ASSERT_EQ(box.text().size(), c.kept + 1) << c.before;
        EXPECT_EQ(box.text(), text.right(c.kept) + "!") << c.before;
    }
}

TEST(TerminalText, MuchTextAtOnceLeavesTheNewest32768Characters)
{
    const struct {
        qsizetype before;
        qsizetype data;
    } cases[] = {
        {0, 40000},
        {100, 32768},    // the data alone fills the box
        {20000, 30000},  // old text dropped first, then the newest of what is left
        {0, 32768},      // exactly full: nothing goes
    };
    for (const auto& c : cases) {
        TerminalText box;
        box.setText(QString(c.before, u'o'));
        QString data;
        for (qsizetype i = 0; i < c.data; ++i)
            data += QChar(char16_t(u'a' + i % 26));
        const QString all = box.text().mid(c.before >= kTerminalTextLimit ? kTerminalTextDrop : 0) + data;
        box.showData(data);
        EXPECT_EQ(box.text(), all.right(kTerminalTextMax)) << c.before << "+" << c.data;
    }
}

TEST(TerminalText, BackspacesTakeTimeInProportionToTheText)
{
    // A million characters of which a third are backspaces; rubbing each out by moving the rest
    // of the text would take minutes.
    QString data;
    for (int i = 0; i < 333333; ++i)
        data += QStringLiteral("ab\b");
    TerminalText box;
    QElapsedTimer timer;
    timer.start();
    box.showData(data);
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(box.text(), QString(kTerminalTextMax, u'a'));
}

TEST(TerminalText, AWidgetFollowingTheEditsShowsTheBox)
{
    // Random text with many line ends and backspaces, in pieces of every size, so that old text
    // goes (in the middle of a CR LF too) and backspaces meet line ends. One widget takes each
    // edit, another the edits of several pieces joined.
    QRandomGenerator random(7);
    const QChar alphabet[] = {u'a', u'b', u'\r', u'\n', QChar(8)};
    TerminalText box;
    QString shown;
    QString shownJoined;
    TerminalEdit joined;
    for (int piece = 0; piece < 1500; ++piece) {
        const qsizetype size = piece % 47 == 0 ? random.bounded(40000) : random.bounded(64);
        QString data;
        for (qsizetype i = 0; i < size; ++i)
            data += alphabet[random.bounded(5)];
        const TerminalEdit edit = box.showData(data);
        Mirror(shown, edit);
        ASSERT_EQ(shown, TerminalDisplayText(box.text())) << "piece " << piece;
        joined.append(edit);
        if (piece % 5 == 4) {
            Mirror(shownJoined, joined);
            joined = {};
            ASSERT_EQ(shownJoined, shown) << "piece " << piece;
        }
    }
}

TEST(TerminalText, TheWidgetShowsEachLineEndAsOneBreak)
{
    EXPECT_EQ(TerminalDisplayText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(TerminalTextFromDisplay("a\nb"), "a\r\nb");
    EXPECT_EQ(TerminalTextFromDisplay(TerminalDisplayText("x\r\ny\r\n")), "x\r\ny\r\n");
}
