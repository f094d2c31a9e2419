// A message told while the link is held: told by the exchange's own code it holds that code until
// it closes, as ever; told by code running inside the exchange's wait it comes up beside the wait,
// which goes on, and messages told so come up one after another.
#include "AppState.h"
#include "Clock.h"
#include "QtPrompts.h"
#include "Wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace kel {
namespace {

using namespace std::chrono_literals;

QMessageBox* ShownBox()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

struct TellCase {
    const char* name;
    bool held;       // an exchange holds the link
    bool inWait;     // told from inside a wait of the code that runs the exchange
    bool ownModal;   // that wait counts as the holder's own modal window
    bool returnsUp;  // tell() returns while its box is still up
};

TEST(TellBesideExchange, OnlyCodeInsideAnothersExchangeGoesOnPastItsMessage)
{
    QWidget window;
    window.show();
    QtPrompts screen(&window);
    const TellCase cases[] = {
        {"nothing held", false, false, false, false},
        {"the holder's own code", true, false, false, false},
        {"inside the holder's own modal window", true, true, true, false},
        {"inside the exchange's wait", true, true, false, true},
    };
    for (const TellCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        std::optional<LinkHold> hold;
        if (c.held)
            hold.emplace(state.comm);
        bool returned = false;
        bool returnedWhenSeen = false;
        QString text;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QMessageBox* box = ShownBox()) {
                closer.stop();
                returnedWhenSeen = returned;
                text = box->text();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        closer.start();
        const auto tell = [&] {
            screen.tell(QString(), QStringLiteral("Jog Low Velocity must be numeric."));
            returned = true;
        };
        if (c.inWait) {
            std::optional<LinkHold::OwnModal> own;
            if (c.ownModal)
                own.emplace(*hold);
            QTimer::singleShot(0, tell);
            EXPECT_TRUE(WaitUntil(TheSystemClock(), DeadlineAfter(TheSystemClock(), 5s),
                                  [&] { return returned && !ShownBox(); }));
        } else {
            tell();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ShownBox(); }, 5000));
        EXPECT_EQ(text, "Jog Low Velocity must be numeric.");
        EXPECT_EQ(returnedWhenSeen, c.returnsUp);
    }
}

TEST(TellBesideExchange, MessagesToldBesideComeUpOneAfterAnotherInOrder)
{
    QWidget window;
    window.show();
    QtPrompts screen(&window);
    AppState state;
    const LinkHold hold(state.comm);
    const QStringList told = {"ID string is too short.", "OD string is too short.", "OP string is too short."};
    QStringList seen;
    bool twoAtOnce = false;
    QTimer::singleShot(0, [&] {
        for (const QString& t : told)
            screen.tell(QString(), t);
    });
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        int up = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                ++up;
        twoAtOnce = twoAtOnce || up > 1;
        if (QMessageBox* box = ShownBox()) {
            seen << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    });
    closer.start();
    EXPECT_TRUE(WaitUntil(TheSystemClock(), DeadlineAfter(TheSystemClock(), 5s),
                          [&] { return seen.size() == told.size() && !ShownBox(); }));
    EXPECT_EQ(seen, told);
    EXPECT_FALSE(twoAtOnce);
}

}  // namespace
}  // namespace kel
