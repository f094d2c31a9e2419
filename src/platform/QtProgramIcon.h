#pragma once
// The program's icon, which every window shows in its title bar in place of the toolkit's.
#include <QIcon>

namespace kel {

// The icon in the program folder; empty when the folder lacks it.
QIcon ProgramIcon();

// Makes the program's icon the one every window shows unless it sets its own: top-level windows
// and the frames of child windows created from then on alike.
void UseProgramIcon();

}  // namespace kel
