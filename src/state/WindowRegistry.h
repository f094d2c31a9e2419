#pragma once
// The open windows that other parts of the program must reach: setup windows write their fields
// back before a save or a download and reload after an open or a retrieve; the open flags that
// the commands test are read from here, so a window that closes can never leave a stale flag.
#include <QString>
#include <algorithm>
#include <vector>

namespace kel {

enum class WindowKind {
    // Setup windows, one kind per window of either family, in the order they write back.
    Axis,
    IO,
    Misc,
    Program,
    // Other windows whose presence commands test.
    Terminal,
    IOStatus,  // the controller I/O status window: it shows received text
    DriveStatus,
    RunMove,
    Jog,
    ConfigurationTextViewer,
};

class RegisteredWindow {
public:
    virtual ~RegisteredWindow() = default;
    virtual WindowKind windowKind() const = 0;
    // Puts what the user edited into the project.
    virtual void writeBack() {}
    // Shows the project's values again.
    virtual void reload() {}
    // The program editor's box: the project's current program as the window shows it, kept or
    // not yet (empty when the box is). Other windows show no program text.
    virtual QString shownText() const { return {}; }
};

class WindowRegistry {
public:
    void add(RegisteredWindow* w)
    {
        if (w && std::find(windows_.begin(), windows_.end(), w) == windows_.end())
            windows_.push_back(w);
    }
    void remove(RegisteredWindow* w) { std::erase(windows_, w); }

    RegisteredWindow* find(WindowKind kind) const
    {
        for (RegisteredWindow* w : windows_)
            if (w->windowKind() == kind)
                return w;
        return nullptr;
    }
    bool isOpen(WindowKind kind) const { return find(kind) != nullptr; }

private:
    std::vector<RegisteredWindow*> windows_;
};

// Registers a window for its lifetime.
class WindowRegistration {
public:
    WindowRegistration(WindowRegistry& registry, RegisteredWindow& w) : registry_(registry), window_(w)
    {
        registry_.add(&window_);
    }
    ~WindowRegistration() { registry_.remove(&window_); }
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;

private:
    WindowRegistry& registry_;
    RegisteredWindow& window_;
};

}  // namespace kel
