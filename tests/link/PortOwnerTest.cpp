// The link knows its owner: a use of the port by code that runs inside the holder's wait (a timer,
// a click) is another's and is counted, as is a use with no holder at all; the holder's own uses,
// and those of its own modal window, are not. A test during which such a use happened fails.
#include "DriveObjectReads.h"
#include "DriveTestSupport.h"
#include "PortGate.h"
#include "PortUseListener.h"

#include <QTimer>

#include <gtest/gtest-spi.h>

#include <chrono>

using namespace kel;
using namespace kel::test;
using namespace std::chrono_literals;

namespace {

class PortOwner : public DriveLinkFixture {
protected:
    // Lets events run in a wait of the holder's until `nested` has run from a timer inside it.
    void RunInsideAWait(const std::function<void()>& nested)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            nested();
            ran = true;
        });
        ASSERT_TRUE(WaitUntil(clock, DeadlineAfter(clock, 5s), [&] { return ran; }));
    }
};

TEST_F(PortOwner, AUseInsideTheHoldersWaitIsAnothersAndTheHoldersOwnIsNot)
{
    AddDrive(1);
    const ExpectedPortUses uses;
    {
        const LinkHold hold(state.comm);
        ASSERT_TRUE(hold.held());
        EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
        EXPECT_EQ(uses.count(), 0);

        // A timer's exchange inside the holder's wait: its open and its write are another's.
        RunInsideAWait([&] { EXPECT_EQ(ReadDriveStatus(*port), comm::Ok); });
        EXPECT_EQ(uses.count(), 2);
        EXPECT_TRUE(UnheldPortUseLog().last().contains("write")) << qPrintable(UnheldPortUseLog().last());

        // The holder's own exchange after it: still its own.
        EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
        EXPECT_EQ(uses.count(), 2);

        // What the holder's own modal window runs acts for the holder.
        {
            const LinkHold::OwnModal modal(hold);
            RunInsideAWait([&] { EXPECT_EQ(ReadDriveStatus(*port), comm::Ok); });
        }
        EXPECT_EQ(uses.count(), 2);
    }
    // No holder at all.
    EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
    EXPECT_EQ(uses.count(), 4);
}

// The listener fails the test during which another's use happened, and only that test.
TEST_F(PortOwner, TheListenerFailsATestDuringWhichAnotherUsedThePort)
{
    AddDrive(1);
    const ExpectedPortUses uses;
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    const auto failures = [&](::testing::TestPartResultArray& results, const std::function<void()>& during) {
        PortUseListener listener;
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        listener.OnTestStart(info);
        during();
        listener.OnTestEnd(info);
    };

    ::testing::TestPartResultArray holders;
    failures(holders, [&] {
        const LinkHold hold(state.comm);
        EXPECT_EQ(ReadDriveStatus(*port), comm::Ok);
    });
    EXPECT_EQ(holders.size(), 0);

    ::testing::TestPartResultArray others;
    failures(others, [&] {
        const LinkHold hold(state.comm);
        RunInsideAWait([&] { EXPECT_EQ(ReadDriveStatus(*port), comm::Ok); });
    });
    ASSERT_EQ(others.size(), 1);
    EXPECT_TRUE(others.GetTestPartResult(0).failed());
    EXPECT_NE(std::string(others.GetTestPartResult(0).message()).find("serial link: write"), std::string::npos)
        << others.GetTestPartResult(0).message();
}

}  // namespace
