#pragma once
// Firmware loading of the Travix drives: the drive is put into its firmware-load mode with one
// write, the maker's utility (rmh37kd1 for port 1, rmh37kd2 for port 2, in the program folder)
// loads a copy of the chosen HEX file named Travix.hex, and the program takes the port back when
// the utility has ended.
//
// The utility is started through QProcess with the argument "Travix.hex" and the program folder as
// its working folder; it is never sent a key chord. The waits are bounded: a utility
// still running after ten minutes may be waited for again or ended through its own process handle,
// and a port that does not open again within ten seconds may be tried again or given up.
#include <QString>

namespace kel {

class FlashScreens;
class SerialLink;

// The utility of a serial port number; empty for a port other than 1 and 2.
QString FirmwareUtilityName(int commPort);

// The whole load, run with CommBusy held.
void FlashTravixFirmware(SerialLink& link, FlashScreens& screens);

}  // namespace kel
