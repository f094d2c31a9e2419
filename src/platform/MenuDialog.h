#pragma once
// The dialogs of the menu and toolbar commands. A dialog run with exec() nests its own event loop,
// and a wait beneath it (an exchange that holds the link, a transfer) cannot go on until that loop
// ends: the exchange would stand still for as long as the dialog stays up. So a dialog opened while
// a wait runs opens with open(), and what follows it runs from its result; opened with nothing
// waiting, it runs as a modal loop as before, and what follows it has run when the call returns.
#include <functional>

class QDialog;

namespace kel {

// Shows `dialog` (made with new; deleted once it has closed) and runs `done` with its result when
// it closes. True when it has closed already (nothing was waiting beneath it).
bool ShowMenuDialog(QDialog* dialog, std::function<void(int result)> done = {});

}  // namespace kel
