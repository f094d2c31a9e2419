#pragma once
// Whether the toolkit will find a display to show the windows on. Without one it ends the program
// with an abort and advice to reinstall, so the program looks first and says what to do instead.

namespace kel {

// True when a platform was chosen explicitly (QT_QPA_PLATFORM or the -platform switch: the toolkit
// then answers for it, the offscreen one included), when WAYLAND_DISPLAY names a Wayland display,
// or when the X display named by the -display switch or else DISPLAY accepts a connection.
bool DisplayAvailable(int argc, char** argv);

}  // namespace kel
