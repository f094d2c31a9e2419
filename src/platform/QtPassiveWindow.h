#pragma once
// A window that only tells the user something (a wait or progress window) never takes the
// keyboard: while it is up the user goes on typing, and choosing menus by their letters, where
// they were.
class QWidget;

namespace kel {

// Call before `window` (a top-level window) is first shown. A window manager is asked not to
// activate it (no focus on showing, no input focus at all); where the platform activates it all
// the same, the activation goes straight back to the window that had it when it was shown.
void ShowWithoutTakingFocus(QWidget& window);

}  // namespace kel
