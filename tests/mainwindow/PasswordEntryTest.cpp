#include "PasswordEntry.h"

#include "AppState.h"
#include "FakeLine.h"
#include "FakePrompts.h"

#include <gtest/gtest.h>

using namespace kel;

TEST(PasswordEntry, KeysTheUnitTakes)
{
    for (char16_t c : {u'\b', u' ', u'0', u'9', u'A', u'Z', u'a', u'z'})
        EXPECT_TRUE(IsPasswordKey(QChar(c))) << int(c);
    for (char16_t c : {u'-', u',', u'.', u'_', u'@', u'\t', u'\r', u'\x7f', u'\u00e9', u'/', u':', u'['})
        EXPECT_FALSE(IsPasswordKey(QChar(c))) << int(c);
}

TEST(PasswordEntry, SendIsEnabledWhileEitherBoxHoldsText)
{
    using Box = PasswordEntry::Box;
    PasswordEntry e;
    EXPECT_FALSE(e.sendEnabled());

    e.changed(Box::Administrator, "", "5678");
    EXPECT_TRUE(e.sendEnabled());
    EXPECT_EQ(e.sendLine("3"), "3PW,5678");  // only the administrator password typed

    e.changed(Box::Operator, "12", "5678");
    EXPECT_EQ(e.sendLine("3"), "3PW12,5678");

    // Emptying one box keeps the other; its own held password goes with its text.
    e.changed(Box::Administrator, "12", "");
    EXPECT_TRUE(e.sendEnabled());
    EXPECT_EQ(e.sendLine("12"), "12PW12,");

    e.changed(Box::Operator, "", "");
    EXPECT_FALSE(e.sendEnabled());
    EXPECT_EQ(e.operatorPassword(), "");
    EXPECT_EQ(e.administratorPassword(), "");
    EXPECT_EQ(ErasePasswordLine("12"), "12PW-,-");
}

TEST(PasswordEntry, ALineGoesOutOnAPortOpenedForItOrNotAtAll)
{
    AppState state;
    test::FakePrompts prompts;
    state.setPrompts(&prompts);
    state.link.UnitAddress = QStringLiteral("3");
    FakeClock clock;

    test::FakeLine closed(state, clock);  // no exchange has opened the port yet
    EXPECT_TRUE(SendPasswordLine(closed, ErasePasswordLine("3")));
    EXPECT_TRUE(closed.IsOpen());
    EXPECT_EQ(closed.Written(), "3PW-,-\r");
    EXPECT_TRUE(prompts.shown.empty());

    test::FakeLine refusing(state, clock);
    refusing.SetOpenFails(true);
    EXPECT_FALSE(SendPasswordLine(refusing, "3PW12,34"));
    EXPECT_TRUE(refusing.Written().isEmpty());
    ASSERT_EQ(prompts.shown.size(), 1u);  // the port's reason; nothing claims it was sent
    EXPECT_TRUE(prompts.shown[0].text.startsWith("Cannot open serial port 1"));

    // During another exchange nothing opens or goes out, and nothing is said.
    prompts.shown.clear();
    test::FakeLine busy(state, clock);
    {
        const LinkHold transfer(state.comm);
        EXPECT_FALSE(SendPasswordLine(busy, "3PW12,34"));
        EXPECT_TRUE(state.comm.CommBusy);
    }
    EXPECT_FALSE(busy.IsOpen());
    EXPECT_TRUE(busy.Written().isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(state.comm.CommBusy);
}
