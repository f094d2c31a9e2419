// Packet exchanges against a simulated drive over a pty: host time of one exchange, request out
// and acknowledge (or reply) in. The median of the single exchanges is the counter median_us.
#include "BenchSupport.h"
#include "DriveProtocol.h"
#include "DriveSim.h"
#include "ProfileFile.h"
#include "AppState.h"
#include "SerialLink.h"
#include "SerialPacketPort.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace kel;

// A Travix project whose port 1 is the simulated drive.
struct DriveBench {
    QTemporaryDir dir;
    sim::DriveSim drive{1};
    AppState state;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<SerialPacketPort> port;

    DriveBench()
    {
        bench::PrepareBenchProject(state, dir, drive.SlavePath(), kFamilyTravix, QStringLiteral("19200"));
        state.link.Handshaking = 0;
        drive.Start();
        link = std::make_unique<SerialLink>(state);
        port = std::make_unique<SerialPacketPort>(*link);
        const LinkHold hold(state.comm);  // the port opens as an exchange opens it
        link->OpenCommPort();
    }
};

template <typename Exchange> void RunExchanges(benchmark::State& s, Exchange exchange)
{
    std::vector<double> micros;
    std::int64_t failures = 0;
    for (auto _ : s) {
        const auto start = std::chrono::steady_clock::now();
        failures += exchange() != comm::Ok;
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2), micros.end());
    s.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
    s.counters["failures"] = static_cast<double>(failures);
}

void BM_DriveWriteExchange(benchmark::State& s)
{
    DriveBench bench;
    RunExchanges(s, [&] {
        SetScratchRecord(bench.state.drive.StepParamTable, 13, 2, 1, 1);
        std::int16_t index = kScratchRecord;
        const LinkHold hold(bench.state.comm);
        return WriteDriveParam(*bench.port, index);
    });
}
BENCHMARK(BM_DriveWriteExchange)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

void BM_DriveReadExchange(benchmark::State& s)
{
    DriveBench bench;
    bench.drive.SetValue(116, 0x25);
    RunExchanges(s, [&] {
        SetScratchRecord(bench.state.drive.StepParamTable, 116, 2, 1);
        std::int16_t index = kScratchRecord;
        const LinkHold hold(bench.state.comm);
        return ReadDriveParam(*bench.port, index);
    });
}
BENCHMARK(BM_DriveReadExchange)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

}  // namespace
