#pragma once
// The user changed the unit or port the program talks to (Comm Port Setup's OK, Misc's unit,
// Change Unit Number). A window that polls on its own hears it here and stops polling as its own
// control would: it never keeps opening another port behind the user's back, and it reads the
// unit anew at its next poll or refresh.
//
//   LinkChangeSubscription linkChange_{state.comm.LinkChanged, [this] { stopPolling(); }};
//   ...where the change is applied:  state.comm.LinkChanged.tell();
#include <functional>
#include <map>
#include <vector>

namespace kel {

class LinkChangeListeners {
public:
    LinkChangeListeners() = default;
    LinkChangeListeners(const LinkChangeListeners&) = delete;
    LinkChangeListeners& operator=(const LinkChangeListeners&) = delete;

    // Every listener still there hears it once, in the order they came; one may go meanwhile.
    void tell() const
    {
        std::vector<int> ids;
        for (const auto& [id, heard] : listeners_)
            ids.push_back(id);
        for (const int id : ids) {
            const auto it = listeners_.find(id);
            if (it == listeners_.end())
                continue;
            // A copy: the listener may withdraw itself while it runs.
            const std::function<void()> heard = it->second;
            heard();
        }
    }

private:
    friend class LinkChangeSubscription;
    int last_ = 0;
    std::map<int, std::function<void()>> listeners_;
};

// Hears the changes for as long as it lives.
class LinkChangeSubscription {
public:
    LinkChangeSubscription(LinkChangeListeners& listeners, std::function<void()> heard)
        : listeners_(listeners), id_(++listeners.last_)
    {
        listeners_.listeners_.emplace(id_, std::move(heard));
    }
    ~LinkChangeSubscription() { listeners_.listeners_.erase(id_); }
    LinkChangeSubscription(const LinkChangeSubscription&) = delete;
    LinkChangeSubscription& operator=(const LinkChangeSubscription&) = delete;

private:
    LinkChangeListeners& listeners_;
    int id_;
};

}  // namespace kel
