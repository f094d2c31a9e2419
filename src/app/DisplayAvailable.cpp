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

bool DisplayAvailable(int argc, char** argv)
{
    if (EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("WAYLAND_DISPLAY"))
        return true;
    const char* display = nullptr;  // DISPLAY
    for (int i = 1; i + 1 < argc; ++i) {
        if (IsSwitch(argv[i], "platform"))
            return true;
        if (IsSwitch(argv[i], "display"))
            display = argv[i + 1];
    }
    // The whole handshake, as the toolkit makes it: a server that refuses the program's cookie
    // is no display either.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

}  // namespace kel
