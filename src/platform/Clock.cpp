#include "Clock.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

constexpr std::chrono::nanoseconds kDay = std::chrono::hours(24);

std::chrono::nanoseconds FromSeconds(double seconds)
{
    return std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

double SystemClock::SecondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

std::chrono::steady_clock::time_point SystemClock::Now() const
{
    return std::chrono::steady_clock::now();
}

void SystemClock::Sleep(Duration remaining, const Block& block) const
{
    block(remaining);
}

const Clock& TheSystemClock()
{
    static const SystemClock clock;
    return clock;
}

FakeClock::FakeClock(double secondsSinceMidnight)
    : dayStart_(FromSeconds(secondsSinceMidnight)), origin_(std::chrono::steady_clock::now())
{
}

double FakeClock::SecondsSinceMidnight() const
{
    auto ns = (dayStart_ + elapsed_) % kDay;
    if (ns < Duration(0))
        ns += kDay;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ns);
    return ms.count() / 1000.0;
}

std::chrono::steady_clock::time_point FakeClock::Now() const
{
    return origin_ + elapsed_;
}

void FakeClock::Sleep(Duration remaining, const Block& block) const
{
    if (!autoAdvance_) {
        block(std::min(slice_, remaining));
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool quiet = block(std::min(slice_, remaining));
    const Duration real = std::chrono::steady_clock::now() - start;
    Advance(quiet ? remaining : std::min(real, remaining));
}

void FakeClock::Advance(Duration d) const
{
    elapsed_ += std::max(d, Duration(0));
}

void FakeClock::AdvanceSeconds(double seconds) const
{
    Advance(FromSeconds(seconds));
}

void FakeClock::SetSecondsSinceMidnight(double seconds)
{
    dayStart_ = FromSeconds(seconds) - elapsed_;
}

}  // namespace kel
