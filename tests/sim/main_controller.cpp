// Starts a simulated command-language controller on a pty and prints the device to use, for trying
// the program by hand: put "Port1=<device>" into section [Kinvora Ports] of kinvora.ini. It serves
// until it is interrupted or terminated (SIGINT, SIGTERM) and never reads its input.
#include "ControllerSim.h"

#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Usage(const char* name)
{
    std::fprintf(stderr,
                 "usage: %s [--unit N] [--model NAME] [--firmware TEXT] [--status HEX] [--echo on|off]\n"
                 "          [--echo-each-byte MS] [--upload FILE] [--flash on|off] [--motion on|off]\n"
                 "          [--run-seconds S]\n"
                 "          [--fault silent|echo|anyunit|short|long|split|late|drop]\n",
                 name);
}

}  // namespace

int main(int argc, char** argv)
{
    using kel::sim::ControllerFault;
    int unit = 1;
    // This first pass only picks out --unit, because the simulator takes its unit number when it
    // is built. It steps two at a time, so a value is never read as an option. A value that is not
    // a number gives unit 0 through atoi.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--unit") == 0)
            unit = std::atoi(argv[i + 1]);
    }
    kel::sim::ControllerSim sim(unit);
    bool motion = true;
    int runSeconds = 3;
    // Every option takes a value. An option last on the line with nothing after it prints the
    // usage and exits with 2.
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            Usage(argv[0]);
            return 2;
        }
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        // --unit was already applied in the first pass, so it is only skipped here.
        if (option == "--unit") {
        } else if (option == "--model") {
            sim.SetModel(value);
        } else if (option == "--firmware") {
            sim.SetFirmware(value);
        } else if (option == "--status") {
            // The status is read as hex, so "--status 1F" sets 0x001F. Text that is not hex gives
            // 0.
            sim.SetStatus(QStringLiteral("SS"), static_cast<std::uint16_t>(value.toUInt(nullptr, 16)));
        } else if (option == "--echo") {
            // Any value other than "off" turns echo on.
            sim.SetEcho(value != QLatin1String("off"));
        } else if (option == "--echo-each-byte") {
            bool number = false;
            // The pace must be a whole number 0 or above: "--echo-each-byte 5" echoes each byte 5
            // ms apart.
            const int pace = value.toInt(&number);
            if (!number || pace < 0) {
                Usage(argv[0]);
                return 2;
            }
            sim.SetEchoEachByte(true, std::chrono::milliseconds(pace));
        } else if (option == "--upload") {
            QFile file(value);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i + 1]);
                return 1;
            }
            sim.SetUploadText(file.readAll());
        } else if (option == "--flash") {
            // Firmware loading: the entry command answered, every byte acknowledged with "@".
            const bool on = value != QLatin1String("off");
            sim.WithEngine([on](kel::sim::ControllerEngine& e) { e.SetFlashCapable(on); });
        } else if (option == "--motion" && (value == QLatin1String("on") || value == QLatin1String("off"))) {
            motion = value == QLatin1String("on");
        } else if (option == "--run-seconds") {
            // A value that is not a number gives 0 seconds.
            runSeconds = value.toInt();
        } else if (option == "--fault") {
            const std::pair<const char*, ControllerFault> faults[] = {
                {"silent", ControllerFault::Silent},   {"echo", ControllerFault::EchoOnly},
                {"anyunit", ControllerFault::AnyUnit}, {"short", ControllerFault::ShortReply},
                {"long", ControllerFault::LongReply},  {"split", ControllerFault::SplitReply},
                {"late", ControllerFault::LateReply},  {"drop", ControllerFault::DropLine},
            };
            bool known = false;
            // A value must match a name in the table exactly; anything else prints the usage.
            for (const auto& [name, fault] : faults) {
                if (value == QLatin1String(name)) {
                    sim.SetFault(fault);
                    known = true;
                }
            }
            if (!known) {
                Usage(argv[0]);
                return 2;
            }
        } else {
            Usage(argv[0]);
            return 2;
        }
    }
    // The handlers only set the flag, which the loop below checks.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    sim.SetMotion(motion, std::chrono::seconds(runSeconds));
    sim.Start();
    // The path is flushed at once, so a script reading this process's output gets it before the
    // wait begins.
    std::printf("%s\n", sim.SlavePath().toLocal8Bit().constData());
    std::fflush(stdout);
    // Serving ends on a signal or when a drop fault kills the line. The 200 ms poll bounds how
    // long a stop takes.
    while (!g_stop && !sim.LineDropped()) {
        usleep(200000);
        sim.ClearLines();  // nobody reads them here: they would pile up while the program polls
    }
    sim.Stop();
    return 0;
}
