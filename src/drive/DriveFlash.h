#pragma once
// Firmware loading of the Travix drives: the drive is put into its firmware-load mode with one
// write, the maker's utility (rmh37kd1 for port 1, rmh37kd2 for port 2, in the program folder)
// loads a copy of the chosen HEX file named Travix.hex, and the program takes the port back when
// the utility has ended.
//
// The utility is started through QProcess with the argument "Travix.hex" and the program folder as
// its working folder; it is never sent a key chord. A port opens on Linux while the utility still
// holds it, so the program cannot tell from the port when the load is done: it waits for the
// utility to end, and asks the user whether to wait on or to end the utility (through its own
// process handle) as soon as something wants the port back (a command or a stop waiting for the
// link, the program's close), and also when the utility has run ten minutes. A port that does not
// open again within ten seconds may be tried again or given up.
#include <QString>

#include <functional>

namespace kel {

class FlashScreens;
class SerialLink;

// The utility of a serial port number; empty for a port other than 1 and 2.
QString FirmwareUtilityName(int commPort);

// The whole load, run with CommBusy held. `portWanted` says whether something waits for the link.
void FlashTravixFirmware(SerialLink& link, FlashScreens& screens, const std::function<bool()>& portWanted = {});

}  // namespace kel
