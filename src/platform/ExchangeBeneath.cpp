#include "ExchangeBeneath.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kel {

namespace {

// One event loop runs every window, so an exchange of any link is held up by a loop nested above it.
std::vector<const ExchangeBeneath*>& Registered()
{
    static std::vector<const ExchangeBeneath*> registered;
    return registered;
}

}  // namespace

ExchangeBeneath::ExchangeBeneath(std::function<bool()> anothers) : anothers_(std::move(anothers))
{
    Registered().push_back(this);
}

ExchangeBeneath::~ExchangeBeneath()
{
    auto& registered = Registered();
    registered.erase(std::remove(registered.begin(), registered.end(), this), registered.end());
}

bool ExchangeBeneath::AnothersRuns()
{
    const auto& registered = Registered();
    return std::any_of(registered.begin(), registered.end(),
                       [](const ExchangeBeneath* e) { return e->anothers_ && e->anothers_(); });
}

}  // namespace kel
