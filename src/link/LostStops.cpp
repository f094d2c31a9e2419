/*
 * Keeps an unwritten stop's bytes for the port in use, but only while an exchange is sending one.
 */
#include "LostStops.h"

#include "AppState.h"
#include "PortCore.h"
#include "TransferJob.h"

namespace kel {

void KeepStopForItsPort(PortCore& port, const QByteArray& bytes, int answerBytes)
{
    AppState& state = port.state();
    if (!state.comm.StopGoingOut)
        return;
    state.comm.Stops.keepLost({LinkInUse(state).CommPortNumber, bytes, answerBytes});
}

}  // namespace kel
