// A simulated drive (or, with --keypad, a Keypad) on a pty, for trying the program by hand:
//   kel_sim_drive [--unit N] [--keypad] [--probe-seconds S | --probe-never]
// prints the device to put into the settings file as [Kinvora Ports] Port1=<path>, then serves
// until its input ends (Ctrl+D) or it is interrupted.
#include "DriveSim.h"
#include "KeypadSim.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int)
{
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int unit = 1;
    bool keypad = false;
    // How long a motor probe runs; none: it never finishes.
    std::optional<std::chrono::milliseconds> probe = std::chrono::seconds(3);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unit") == 0 && i + 1 < argc) {
            unit = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--keypad") == 0) {
            keypad = true;
        } else if (std::strcmp(argv[i], "--probe-seconds") == 0 && i + 1 < argc) {
            probe = std::chrono::seconds(std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--probe-never") == 0) {
            probe.reset();
        } else {
            std::fprintf(stderr, "usage: %s [--unit N] [--keypad] [--probe-seconds S | --probe-never]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::unique_ptr<kel::sim::DriveSim> sim;
    if (keypad)
        sim = std::make_unique<kel::sim::KeypadSim>(unit);
    else
        sim = std::make_unique<kel::sim::DriveSim>(unit);
    sim->WithEngine([&](kel::sim::DriveEngine& engine) { engine.SetProbeTime(probe); });
    sim->Start();
    std::printf("%s\n", sim->SlavePath().toLocal8Bit().constData());
    std::fflush(stdout);

    while (!stopRequested) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 200) > 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    sim->Stop();
    return 0;
}
