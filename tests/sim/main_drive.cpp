// A simulated drive (or, with --keypad, a Keypad) on a pty, for trying the program by hand:
//   kel_sim_drive [--unit N] [--keypad] [--orvane] [--motion on|off] [--probe-seconds S | --probe-never]
//                 [--reply-delay MS] [--log FILE]
// prints the device to put into the settings file as [Kinvora Ports] Port1=<path>, then serves
// until it is interrupted or terminated (SIGINT, SIGTERM). It never reads its input, so it runs in
// the background of a shell or without a terminal alike. With --log, every packet the program
// sends is appended to FILE as a line of hex bytes ("01 1F 00 00 00 00 20 00") as it comes.
#include "DriveSim.h"
#include "KeypadSim.h"

#include <QFile>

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
                 "          [--probe-seconds S | --probe-never] [--reply-delay MS] [--log FILE]\n",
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
    QFile log;
    std::chrono::milliseconds replyDelay{0};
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
        } else if (std::strcmp(argv[i], "--reply-delay") == 0 && hasValue) {
            replyDelay = std::chrono::milliseconds(std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--log") == 0 && hasValue) {
            log.setFileName(QString::fromLocal8Bit(argv[++i]));
            if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
                std::fprintf(stderr, "cannot write %s\n", argv[i]);
                return 1;
            }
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
    if (replyDelay.count() > 0) {
        // Every answer comes that much later.
        sim->SetReplyDelay(replyDelay);
        sim->SetFault(kel::sim::DriveFault::LateReply);
    }
    sim->Start();
    std::printf("%s\n", sim->SlavePath().toLocal8Bit().constData());
    std::fflush(stdout);

    while (!stopRequested) {
        // A script reading the log waits no longer than a tick for a packet.
        usleep(log.isOpen() ? 20000 : 200000);
        // Taken and cleared under one lock: none comes in between unlogged. Nobody else looks at
        // them: they would pile up for as long as the program polls.
        std::vector<kel::sim::SimRequest> taken;
        sim->WithEngine([&](kel::sim::DriveEngine& engine) {
            taken = engine.Requests();
            engine.ClearRequests();
        });
        for (const kel::sim::SimRequest& r : taken)
            if (log.isOpen())
                log.write(r.Raw.toHex(' ').toUpper() + '\n');
    }
    sim->Stop();
    return 0;
}
