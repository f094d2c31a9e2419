#pragma once
// The unit and port a window read when it opened or last refreshed. Its later commands, and the
// stops of the motions they start, go there whatever the user set meanwhile, until the window reads
// again: a window never sends a move or a jog to a unit it did not read, and a stop reaches the
// unit its motion went to, on its own port. A unit renumbered on the line stays the window's.
//
//   WindowUnit unit_;
//   { const LinkHold hold(comm); ...the window's reads...; unit_.read(comm); }
//   { const LinkHold hold(comm, unit_.link()); ...a move... }
//   { const LinkHold hold(comm, MotorStop::Move, unit_.link()); ...its stop... }
#include "LinkState.h"

#include <optional>

namespace kel {

class WindowUnit {
public:
    WindowUnit() = default;
    ~WindowUnit()
    {
        if (comm_)
            std::erase(comm_->UnitsRead, &read_);
    }
    WindowUnit(const WindowUnit&) = delete;
    WindowUnit& operator=(const WindowUnit&) = delete;

    // The window reads its unit now, in the exchange that holds the link.
    void read(LinkState& comm)
    {
        if (!comm_) {
            comm_ = &comm;
            comm.UnitsRead.push_back(&read_);
        }
        if (comm.HeldSettings)
            read_ = *comm.HeldSettings;
        else if (comm.LiveSettings)
            read_ = *comm.LiveSettings;
    }
    // The window talks to a unit now, in the exchange that holds the link: its first exchange, read
    // or write, makes that unit its own.
    void exchanged(LinkState& comm)
    {
        if (!read_)
            read(comm);
    }
    // Null before the first read: the live settings then.
    const LinkSettings* link() const { return read_ ? &*read_ : nullptr; }

private:
    LinkState* comm_ = nullptr;
    std::optional<LinkSettings> read_;
};

// The unit at `from` on `port` now answers as `to` (Change Unit Number): the motions it runs and
// the windows that read it follow it.
inline void RenumberUnit(LinkState& comm, int port, const QString& from, const QString& to)
{
    comm.Motions.renumbered(port, from, to);
    for (std::optional<LinkSettings>* read : comm.UnitsRead)
        if (*read && (*read)->CommPortNumber == port && (*read)->UnitAddress.toInt() == from.toInt())
            (*read)->UnitAddress = to;
}

}  // namespace kel
