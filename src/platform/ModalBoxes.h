#pragma once
// A running count of the modal boxes the program has shown: message boxes, questions and modal
// dialogs. A button press compares it across itself: a box that came up while the
// press was under way took the press's release on screen, so that press must not start anything.
// A held press hears of each box as it comes (ModalBoxWatch): the box takes its release.
#include <cstdint>
#include <functional>

namespace kel {

// Called by everything that shows a box: the prompts, their test fake, and the press rules of the
// buttons for any other modal window that appears.
void CountModalBox();
std::uint64_t ModalBoxesShown();

// Runs `seen` each time a box is counted, for as long as the watch lives. `seen` must not show a
// box itself.
class ModalBoxWatch {
public:
    explicit ModalBoxWatch(std::function<void()> seen);
    ~ModalBoxWatch();
    ModalBoxWatch(const ModalBoxWatch&) = delete;
    ModalBoxWatch& operator=(const ModalBoxWatch&) = delete;

private:
    friend void CountModalBox();
    std::function<void()> seen_;
};

}  // namespace kel
