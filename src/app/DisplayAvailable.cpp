#include "DisplayAvailable.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kel {

namespace {

bool EnvironmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The toolkit takes its switches with one dash or two.
bool IsSwitch(const char* arg, const char* name)
{
    if (arg[0] != '-')
        return false;
    if (arg[1] == '-')
        ++arg;
    return std::strcmp(arg + 1, name) == 0;
}

}  // namespace

DisplayAvailable::DisplayAvailable(int argc, char** argv)
{
    if (EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("WAYLAND_DISPLAY")) {
        found_ = true;
        return;
    }
    const char* display = nullptr;  // DISPLAY
    for (int i = 1; i + 1 < argc; ++i) {
        if (IsSwitch(argv[i], "platform")) {
            found_ = true;
            return;
        }
        if (IsSwitch(argv[i], "display"))
            display = argv[i + 1];
    }
    // The whole handshake, as the toolkit makes it: a server that refuses the program's cookie
    // is no display either.
    connection_ = xcb_connect(display, nullptr);
    found_ = xcb_connection_has_error(connection_) == 0;
}

void DisplayAvailable::close()
{
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}

}  // namespace kel
