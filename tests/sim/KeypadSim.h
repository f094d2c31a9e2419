#pragma once
// A simulated Keypad in packet mode on a pty: answers like a drive, but its status read comes back
// as four bytes with bit 0x80 set, and it keeps eight project locations (DriveEngine.h).
#include "DriveSim.h"

namespace kel::sim {

class KeypadSim : public DriveSim {
public:
    explicit KeypadSim(int unit = 1);

    void SetShortRepliesForAll(bool on);
    void SetProjectNames(const QStringList& names);
    void SetProjectNameText(const QByteArray& text);
    int SelectedLocation() const;
};

}  // namespace kel::sim
