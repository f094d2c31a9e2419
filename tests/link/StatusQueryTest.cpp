#include "ControllerLinkFixture.h"
#include "StatusQuery.h"

using namespace kel;
using namespace kel::test;

TEST_F(ControllerLink, SmokeSystemStatus)
{
    auto& sim = AddController();
    sim.SetStatus("SS", 0xa00f);
    ASSERT_TRUE(link->OpenCommPort());
    StatusReply reply;
    EXPECT_EQ(QuerySystemStatus(*link, reply), 0);
    EXPECT_EQ(reply.DigitSum, 25);
    EXPECT_EQ(reply.Text, "*A00F\r");
}
