// A port whose device goes away while an exchange holds the link, with no transfer marked: the
// link's one message; nothing more of that exchange reaches the user, a question it asks gets the
// answer that goes no further, and once it lets the link go the next exchange talks again. A read
// that merely finds nothing is no loss.
#include "DriveTestSupport.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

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

// A read notification can find the port empty: a wait of the program read the bytes in the
// meantime, which a busy machine makes likely. Qt then reports a read error, a ResourceError when
// the last call's errno says "try again", after which it stops reading notifications. Neither is a
// lost device: no message, the port stays open, and the next exchange is heard. Staged with a
// second handle on the unit's line, watched before the program's port is opened so it takes the
// bytes first.
TEST_F(PortGoneDuringExchange, AReadThatFindsNothingIsNoLoss)
{
    const struct Case {
        const char* name;
        int errorAfter;  // the errno Qt's empty read finds
    } cases[] = {{"resource error", EAGAIN}, {"read error", ENOTTY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::DriveSim& drive = AddDrive();
        const int taker = open(QFile::encodeName(drive.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(taker, 0);
        QSocketNotifier takes(taker, QSocketNotifier::Read);
        bool took = false;
        QObject::connect(&takes, &QSocketNotifier::activated, [&] {
            char buffer[64];
            while (read(taker, buffer, sizeof buffer) > 0)
                took = true;
            takes.setEnabled(false);
            errno = c.errorAfter;
        });
        ASSERT_TRUE(OpenPort());
        drive.Send(QByteArray("\x01\x02", 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return took; }, 2000));
        QTest::qWait(20);
        close(taker);

        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
        EXPECT_EQ(ReadScratch(116, 2), comm::Ok);
        EXPECT_TRUE(prompts.shown.empty());
        {
            const LinkHold hold(state.comm);
            link->CloseCommPort();
        }
        prompts.shown.clear();
    }
}
