#pragma once
// Stops that could not go out because their port's device was gone. The exchange of a stop
// (LinkState::StopGoingOut) keeps the bytes it could not write, with the port they were for; the
// serial link writes them first when that port opens again (SerialLink::OpenCommPort), so a motor
// left running by a pulled adapter is stopped as soon as the adapter is back.
#include <QByteArray>

namespace kel {

class PortCore;

// `bytes` could not reach the unit: the port's device is gone, or went while they were written.
// Kept for the port in use when the exchange holding the link sends a stop; else nothing.
// `answerBytes`: what the unit answers to them, dropped when they go out at last.
void KeepStopForItsPort(PortCore& port, const QByteArray& bytes, int answerBytes);

}  // namespace kel
