/*
 * Keypad flavour of DriveSim: the engine is built in Keypad mode, and each setter reaches it
 * through WithEngine, so the change happens under the unit's lock.
 */
#include "KeypadSim.h"

namespace kel::sim {

KeypadSim::KeypadSim(int unit) : DriveSim(unit, true) {}

void KeypadSim::SetShortRepliesForAll(bool on)
{
    WithEngine([on](DriveEngine& e) { e.SetShortRepliesForAll(on); });
}

void KeypadSim::SetProjectNames(const QStringList& names)
{
    WithEngine([&names](DriveEngine& e) { e.SetProjectNames(names); });
}

void KeypadSim::SetProjectNameText(const QByteArray& text)
{
    WithEngine([&text](DriveEngine& e) { e.SetProjectNameText(text); });
}

int KeypadSim::SelectedLocation() const
{
    return static_cast<int>(Value(42));
}

}  // namespace kel::sim
