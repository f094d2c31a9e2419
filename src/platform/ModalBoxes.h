#pragma once
// A running count of the modal boxes the program has shown: message boxes, questions and modal
// dialogs. A button press compares it across itself: a box that came up while the
// press was under way took the press's release on screen, so that press must not start anything.
#include <cstdint>

namespace kel {

// Called by everything that shows a box: the prompts, their test fake, and the press rules of the
// buttons for any other modal window that appears.
void CountModalBox();
std::uint64_t ModalBoxesShown();

}  // namespace kel
