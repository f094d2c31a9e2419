#pragma once
// The serial link's check of the one-exchange rule: the port is opened, closed, written or set to
// another speed only by an exchange that holds the link (LinkHold, LinkState.h). The link refuses
// nothing, but counts and logs every use made while no exchange holds it; the tests keep the count
// where it was across what they run.
namespace kel {

// Uses of the serial port made while the link was free, since the program started.
int UnheldPortUses();

}  // namespace kel
