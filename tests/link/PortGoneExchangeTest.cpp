// A port whose device goes away while an exchange holds the link, with no transfer marked: the
// link's one message; nothing more of that exchange reaches the user, a question it asks gets the
// answer that goes no further, and once it lets the link go the next exchange talks again.
#include "DriveTestSupport.h"

#include <QTest>

#include <optional>

using namespace kel;
using namespace kel::test;

namespace {

class PortGoneDuringExchange : public DriveLinkFixture {};

}  // namespace

TEST_F(PortGoneDuringExchange, TheExchangeEndsWithTheLinksOneMessage)
{
    sim::DriveSim& drive = AddDrive();
    const QString gone = "The device of serial port 1 (" + drive.SlavePath()
        + ") has gone away: the serial adapter was unplugged or the line was closed. The port has been closed; "
          "plug the adapter in again and repeat the command.";
    drive.SetFault(sim::DriveFault::DropLine);
    std::optional<LinkHold> linkHeld(std::in_place, state.comm);
    EXPECT_NE(ReadScratch(2, 2), comm::Ok);
    // What the exchange would tell and ask after the loss.
    state.prompts().tell(QStringLiteral("Communication Error"), QStringLiteral("Communication Failed"));
    EXPECT_EQ(state.prompts().ask(QString(), QStringLiteral("Retry?"), PromptIcon::Question,
                                  PromptButtons::RetryCancel),
              PromptAnswer::Cancel);
    EXPECT_EQ(state.prompts().ask(QString(), QStringLiteral("Go on?"), PromptIcon::Question, PromptButtons::YesNo),
              PromptAnswer::No);
    EXPECT_TRUE(link->TransferLost());
    EXPECT_FALSE(link->OpenCommPort());  // not opened again inside the exchange that lost it
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 2000));
    linkHeld.reset();
    QTest::qWait(50);
    QStringList texts;
    for (const RecordedPrompt& p : prompts.shown)
        texts << p.text;
    EXPECT_EQ(texts, QStringList{gone});

    // The exchange has ended: the next one is the user's again.
    EXPECT_FALSE(link->TransferLost());
    EXPECT_EQ(&state.prompts(), &prompts);
    state.prompts().tell(QString(), QStringLiteral("Shown again"));
    EXPECT_EQ(prompts.shown.back().text, "Shown again");
}
