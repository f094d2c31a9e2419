#pragma once
// frmSetupOffset, "Set Quellix Values", without its widgets: the four Quellix values M1, M2, L1 and
// L2 of a motor's serial label, kept in the project as they are typed and sent to the drive in
// two writes, object 40 (the M pair) and then object 35 (the L pair). H1 and H2 are not part of it.
//
// The send holds the link while it runs when the link is free; the dialog is modal
// and its callers hold nothing. A failed send clears UpdateStepOk; anything else leaves it.
#include "QuellixTuning.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kel {

class PacketPort;
struct DriveSetup;

// The boxes txtC, txtD, txtE and txtF.
constexpr std::array<QuellixComponent, 4> kQuellixValueBoxes{QuellixComponent::M1, QuellixComponent::M2,
                                                             QuellixComponent::L1, QuellixComponent::L2};

// A typed character: "-", ".", "/" and the digits while the box's text is not five characters
// long (a selection makes no difference). Backspace is the window's and always passes.
bool QuellixValueKeyPasses(const QString& text, QChar key);

// The project value of a box, as the box shows it (a plain whole number).
QString QuellixValueText(const DriveSetup& setup, QuellixComponent c);

// Leaving a box: the text checked (the question "Quellix L2 Error" when out of range; No, and
// text that is no number, keep the project value) and stored in the project at once, without
// marking it modified. Returns what the box shows now.
QString TakeQuellixValue(PacketPort& port, QuellixComponent c, const QString& text);

// DownloadWaveformOffsets: object 40 (a short reply accepted), then object 35, from the project's
// values. 0 when both were acknowledged, -1 after the first failed one, which is told ("Failed to
// Send Quellix #2 due to ...", "Failed to Send Quellix #1 due to ..."); after a failed M pair the
// L pair is not sent.
std::int16_t DownloadWaveformOffsets(PacketPort& port);

// Send: the two writes; a failure clears UpdateStepOk.
void SendQuellixValues(PacketPort& port);

}  // namespace kel
