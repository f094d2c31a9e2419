// A stop owed to a port whose device is away costs the program one wake a second: the link looks
// at the port and tries it then, and sleeps otherwise.
#include "DriveTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace kel::test {
namespace {

class TimerEvents : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

class OwedStopWake : public DriveLinkFixture {};

TEST_F(OwedStopWake, AStopOwedToAPortThatIsAwayWakesTheProgramOnceASecond)
{
    LinkSettings away = state.link;
    away.CommPortNumber = 3;  // named nowhere: no device
    away.UnitAddress = QStringLiteral("1");
    state.comm.Motions.owe(MotorStop::Jog, away);
    TimerEvents timers;
    QCoreApplication::instance()->installEventFilter(&timers);
    QTest::qWait(2500);
    QCoreApplication::instance()->removeEventFilter(&timers);
    EXPECT_LE(timers.count, 3);
    EXPECT_GE(timers.count, 2);  // it does look
    EXPECT_TRUE(state.comm.Motions.anyOwed());
    EXPECT_TRUE(prompts.shown.empty());
}

}  // namespace
}  // namespace kel::test
