// The main window on a simulated controller: what its commands put on the wire.
#include "ControllerLinkFixture.h"
#include "MainWindow.h"
#include "WidgetTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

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

TEST_F(MainWindowLink, SetupPasswordOpensThePortItsLineNeeds)
{
    sim::ControllerSim& sim = AddController(1, 1);
    MainWindow w(state, MainWindow::Options{false});
    w.attachLink(*link);
    link->SetWindows(&windows);
    ASSERT_FALSE(link->IsOpen());  // no exchange has opened it yet

    bool closed = false;
    WhenModalShows([&](QWidget& dialog) {
        Child<QLineEdit>(dialog, "txtOperPass")->setText("12");
        Child<QPushButton>(dialog, "cmdSendPass")->click();
        closed = !dialog.isVisible();
        if (!closed)
            static_cast<QDialog&>(dialog).reject();
    });
    w.findAction("mnuPasswrod")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ReadExactly(sim, "1PW12,\r"));
    EXPECT_TRUE(link->IsOpen());
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace kel::test
