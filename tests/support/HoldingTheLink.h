#pragma once
// A fixture whose tests talk to the link themselves, as an exchange of the program does: each test
// holds the link from its start to its end.
#include "LinkState.h"

#include <optional>

namespace kel::test {

template <typename Fixture>
class HoldingTheLink : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        held.emplace(this->state.comm);
    }
    void TearDown() override
    {
        held.reset();
        Fixture::TearDown();
    }

    std::optional<LinkHold> held;
};

}  // namespace kel::test
