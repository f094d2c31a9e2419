// A simulated drive (or, with --keypad, a Keypad) on a pty, for trying the program by hand:
//   kel_sim_drive [--unit N] [--keypad] [--orvane] [--motion on|off] [--probe-seconds S | --probe-never]
// prints the device to put into the settings file as [Kinvora Ports] Port1=<path>, then serves
// until it is interrupted or terminated (SIGINT, SIGTERM). It never reads its input, so it runs in
// the background of a shell or without a terminal alike.
#include "DriveSim.h"
#include "KeypadSim.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int)
{
    stopRequested = 1;
}

void Usage(const char* name)
{
    std::fprintf(stderr,
                 "usage: %s [--unit N] [--keypad] [--orvane] [--motion on|off]\n"
                 "          [--probe-seconds S | --probe-never]\n",
                 name);
}

}  // namespace

int main(int argc, char** argv)
{
    int unit = 1;
    bool keypad = false;
    bool orvane = false;
    bool motion = true;
    // How long a motor probe runs; none: it never finishes.
    std::optional<std::chrono::milliseconds> probe = std::chrono::seconds(3);
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--unit") == 0 && hasValue) {
            unit = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--keypad") == 0) {
            keypad = true;
        } else if (std::strcmp(argv[i], "--orvane") == 0) {
            orvane = true;
        } else if (std::strcmp(argv[i], "--motion") == 0 && hasValue
                   && (std::strcmp(argv[i + 1], "on") == 0 || std::strcmp(argv[i + 1], "off") == 0)) {
            motion = std::strcmp(argv[++i], "on") == 0;
        } else if (std::strcmp(argv[i], "--probe-seconds") == 0 && hasValue) {
            probe = std::chrono::seconds(std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--probe-never") == 0) {
            probe.reset();
        } else {
            Usage(argv[0]);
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
    sim->WithEngine([&](kel::sim::DriveEngine& engine) {
        engine.SetProbeTime(probe);
        engine.SetStoredMoveOption(orvane && !keypad);
    });
    sim->SetMotion(motion && !keypad);
    sim->Start();
    std::printf("%s\n", sim->SlavePath().toLocal8Bit().constData());
    std::fflush(stdout);

    while (!stopRequested) {
        usleep(200000);
        // Nobody looks at the requests here: they would pile up for as long as the program polls.
        sim->ClearRequests();
    }
    sim->Stop();
    return 0;
}
