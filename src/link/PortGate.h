#pragma once
// The serial link's check of the one-owner rule: the port is opened, closed, written or set to
// another speed only by the exchange that holds the link (LinkHold, LinkState.h), from the holder's
// own code. Code that runs nested inside the holder's waits or boxes (a timer, a deferred tick, a
// click) is someone else. The link refuses nothing, but counts and logs every use by no holder or
// by another; the tests fail a test during which the count grew.
#include <QString>
#include <QStringList>

namespace kel {

struct LinkState;

// Uses of the serial port by no holder or by another than the holder, since the program started.
int UnheldPortUses();
// What the newest of those uses were, oldest first, one line each.
QStringList UnheldPortUseLog();

// The link's own check of a use of the port: `use` names it ("open", "write", ...), `detail` adds
// what was written. Counted and logged unless the holder's code runs now.
void CheckPortUse(const LinkState& comm, const char* use, const QString& detail = QString());

}  // namespace kel
