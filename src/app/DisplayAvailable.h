#pragma once
// Whether the toolkit will find a display to show the windows on. Without one it ends the program
// with an abort and advice to reinstall, so the program looks first and says what to do instead.

struct xcb_connection_t;

namespace kel {

// Found when a platform was chosen explicitly (QT_QPA_PLATFORM or the -platform switch: the
// toolkit then answers for it, the offscreen one included), when WAYLAND_DISPLAY names a Wayland
// display, or when the X display named by the -display switch or else DISPLAY accepts a connection.
// That connection stays open until close(): an X server whose last client leaves resets, and
// refuses the toolkit's own connection meanwhile.
class DisplayAvailable {
public:
    DisplayAvailable(int argc, char** argv);
    ~DisplayAvailable() { close(); }
    DisplayAvailable(const DisplayAvailable&) = delete;
    DisplayAvailable& operator=(const DisplayAvailable&) = delete;

    bool found() const { return found_; }
    void close();

private:
    bool found_ = false;
    xcb_connection_t* connection_ = nullptr;
};

}  // namespace kel
