/*
 * Checks each test for uses of the serial port by no holder of the link: the count at the test's
 * start is subtracted from the count at its end, along with the uses ExpectedPortUses scopes added
 * to the shared expectedUses, and any surplus fails the test.
 */
#include "PortUseListener.h"

#include "PortGate.h"

#include <QStringList>

#include <algorithm>

namespace kel {

namespace {

// Uses of the running test that it made on purpose.
int expectedUses = 0;

}  // namespace

void PortUseListener::OnTestStart(const ::testing::TestInfo&)
{
    before_ = UnheldPortUses();
    expectedUses = 0;
}

void PortUseListener::OnTestEnd(const ::testing::TestInfo&)
{
    // For example, 3 uses at the start, 8 at the end and 2 expected leave 3 surplus, so the last 3
    // log lines are printed.
    const int uses = UnheldPortUses() - before_ - expectedUses;
    if (uses <= 0)
        return;
    const QStringList log = UnheldPortUseLog();
    ADD_FAILURE() << uses << " use(s) of the serial port by no holder of the link or by another than the holder; "
                  << "the newest:\n"
                  << qPrintable(log.mid(std::max<qsizetype>(0, log.size() - uses)).join(u'\n'));
}

ExpectedPortUses::ExpectedPortUses() : before_(UnheldPortUses()) {}

ExpectedPortUses::~ExpectedPortUses()
{
    expectedUses += count();
}

int ExpectedPortUses::count() const
{
    return UnheldPortUses() - before_;
}

}  // namespace kel
