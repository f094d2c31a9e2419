// How received text is added to the terminal's box.
#include "TerminalText.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kel;

TEST(TerminalText, ReceivedTextIsWorkedIntoTheBox)
{
    const struct {
        QString before;
        QString data;
        QString after;
        QString shown;  // data as it went in
        bool replaceLast;
    } cases[] = {
        {"", "AB\r\n", "AB\r\n", "AB\r\n", false},
        {"x", "\n", "x", "", false},                 // a lone LF is not shown
        {"", "X\bY", "Y", "Y", false},               // a backspace rubs out the character before it
        {"", "AB\b\bC", "C", "C", false},
        {"abc", "\bZ", "abZ", "Z", true},            // at the start it rubs out the box's last character
        {"abc", "\b\bZ", "abZ", "Z", true},          // only one, however many come
        {"abc", "\b", "ab", "", true},
        {"", "\bA", "A", "A", false},                // nothing to rub out in an empty box
        {"ok", "A\rB\r", "okA\r\nB\r\n", "A\r\nB\r\n", false},
        {"", "1\r\n2\n\r", "1\r\n2\r\n", "1\r\n2\r\n", false},
    };
    for (const auto& c : cases) {
        TerminalText box;
        box.setText(c.before);
        QString data = c.data;
        const TerminalEdit edit = box.showData(data);
        EXPECT_EQ(box.text(), c.after) << c.data.toStdString();
        EXPECT_EQ(data, c.shown) << c.data.toStdString();
        EXPECT_EQ(edit.insert, c.shown) << c.data.toStdString();
        EXPECT_EQ(edit.replaceLast, c.replaceLast) << c.data.toStdString();
        EXPECT_EQ(edit.dropFront, 0) << c.data.toStdString();
    }
}

TEST(TerminalText, AFullBoxDropsItsOldestText)
{
    const struct {
        qsizetype before;
        qsizetype kept;
    } cases[] = {
        {20000, 15904},
        {16384, 12288},
        {16383, 16383},  // not full yet: the box grows past the limit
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

TEST(TerminalText, TheWidgetShowsEachLineEndAsOneBreak)
{
    EXPECT_EQ(TerminalDisplayText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(TerminalTextFromDisplay("a\nb"), "a\r\nb");
    EXPECT_EQ(TerminalTextFromDisplay(TerminalDisplayText("x\r\ny\r\n")), "x\r\ny\r\n");
}
