#pragma once
// Starting a second command from inside a first one's wait, the way a user's click lands while the
// program waits for a unit.
#include <QObject>
#include <QTimer>

#include <functional>

namespace kel::test {

// Runs `second` from the event loop once `heard` says the unit has (part of) the first command's
// exchange, that is inside one of the first command's waits. True when it ran.
inline bool RunInside(const std::function<void()>& first, const std::function<bool()>& heard,
                      const std::function<void()>& second)
{
    bool ran = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || !heard())
            return;
        ran = true;
        poll.stop();
        second();
    });
    poll.start();
    first();
    poll.stop();
    return ran;
}

}  // namespace kel::test
