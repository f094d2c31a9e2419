// The main window on a simulated controller: what its commands put on the wire.
#include "ControllerLinkFixture.h"
#include "MainWindow.h"

#include <QAction>

namespace kel::test {

class MainWindowLink : public ControllerLink {};

TEST_F(MainWindowLink, CommandLinesGoOutOnTheOpenPortOnly)
{
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);  // answers the link's windows without a screen

    w.sendCommand("PW1234");  // port closed: nothing is sent, nothing is said
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(link->OpenCommPort());
    w.sendCommand("PW1234");
    EXPECT_TRUE(ReadExactly(sim, "PW1234\r"));

    // Closing the program closes the port.
    w.close();
    EXPECT_FALSE(link->IsOpen());
}

}  // namespace kel::test
