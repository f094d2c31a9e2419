#pragma once
// SIGTERM, SIGHUP and SIGINT (a desktop logout, a closed terminal, kill, Ctrl+C) turned into a call
// on the event loop. The handler does no more than write the signal's number into a pipe; a socket
// notifier on the other end makes the call, so it runs wherever events run, inside a nested wait
// or a modal window's loop too. One instance at a time; when it goes, the signals end the program
// again as they did before it.
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace kel {

class TerminationSignals {
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void readSignals();

    std::function<void(int)> onSignal_;
    std::array<int, 2> pipe_{-1, -1};
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kel
