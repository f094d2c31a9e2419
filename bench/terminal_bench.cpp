// The terminal under a steady stream: the time to add one piece of received text to a full box,
// the share of a core the program spends while 960 bytes a second come into the open terminal, and
// the resident memory before and after megabytes of text stream into each pane that shows what a
// unit sends (the terminal window's and the I/O status window's).
#include "BenchSupport.h"
#include "ControllerSim.h"
#include "IoStatusWindow.h"
#include "SerialLink.h"
#include "TerminalText.h"
#include "TerminalWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

using namespace kel;

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// 64 characters as a unit sends them: text, a backspace now and then, lines ended by CR LF.
QString Piece(int i)
{
    return QStringLiteral("%1 POS=+0001234 VEL=0500 ACC=1000 STATUS=0001 IN=0110 OUT=1\b01\r\n")
        .arg(i % 100, 2, 10, QChar(u'0'));
}

// A box filled to its limit, so that every piece also has old text to drop.
QString FullText()
{
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += Piece(i);
    return text;
}

struct TerminalBench {
    QTemporaryDir dir;
    sim::ControllerSim controller{1};
    AppState state;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<TerminalWindow> window;

    TerminalBench()
    {
        bench::PrepareBenchProject(state, dir, controller.SlavePath(), kFamilyCommand, QStringLiteral("9600"));
        controller.Start();
        link = std::make_unique<SerialLink>(state);
        window = std::make_unique<TerminalWindow>(*link);
        window->show();
    }
};

void BM_TerminalTextAppend(benchmark::State& s)
{
    TerminalText box;
    box.setText(FullText());
    int i = 0;
    for (auto _ : s) {
        QString data = Piece(i++);
        benchmark::DoNotOptimize(box.showData(data));
    }
}
BENCHMARK(BM_TerminalTextAppend)->Unit(benchmark::kMicrosecond);

// The whole way of a received piece, each one put into the window's text widget at once (under
// a stream the widget takes the pieces of a pause together).
void BM_TerminalWindowAppend(benchmark::State& s)
{
    TerminalBench bench;
    bench.window->session().ShowData(FullText());
    bench.window->showPendingText();
    int i = 0;
    for (auto _ : s) {
        bench.window->session().ShowData(Piece(i++));
        bench.window->showPendingText();
    }
    s.counters["chars"] = static_cast<double>(bench.window->term()->document()->characterCount());
}
BENCHMARK(BM_TerminalWindowAppend)->Unit(benchmark::kMicrosecond);

// The share of a core the process spends while `tick` runs every `intervalMs` for a few
// seconds, the terminal open or closed. The process time includes the simulated unit's thread.
double StreamCpuPercent(TerminalBench& bench, bool terminalOpen, double intervalMs,
                        const std::function<void(int)>& tick)
{
    {
        const LinkHold hold(bench.state.comm);  // the port opens as an exchange opens it
        bench.link->OpenCommPort();
    }
    bench.window->session().ShowData(FullText());
    if (!terminalOpen)
        bench.window->close();
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);  // the full box drawn once, outside the measure
    loop.exec();
    constexpr double kSeconds = 5;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QElapsedTimer wall;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Ticks are made up for when the timer comes late, so the rate holds.
        while (ticks * intervalMs <= static_cast<double>(wall.nsecsElapsed()) / 1e6)
            tick(ticks++);
        if (ticks * intervalMs >= kSeconds * 1000)
            loop.quit();
    });
    timer.start(std::max(1, static_cast<int>(intervalMs)));
    const double before = ProcessCpuSeconds();
    wall.start();
    loop.exec();
    return 100 * (ProcessCpuSeconds() - before) / (static_cast<double>(wall.nsecsElapsed()) / 1e9);
}

// 20 lines a second of 46 characters each, typed into the terminal and echoed by the unit with
// CR LF: 960 bytes a second come back through the port into the terminal.
void BM_TerminalEchoCpu(benchmark::State& s)
{
    const bool open = s.range(0) != 0;
    const QString line = QStringLiteral("1PR ") + QString(42, u'x') + u'\r';
    for (auto _ : s) {
        TerminalBench bench;
        s.counters["cpu_percent"] = StreamCpuPercent(bench, open, 50, [&](int) {
            // Typed keys go out holding the link, as the terminal sends them.
            const LinkHold hold(bench.state.comm);
            bench.link->WriteRawToPort(line);
        });
    }
}
BENCHMARK(BM_TerminalEchoCpu)
    ->ArgName("open")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The unit sends 960 bytes a second in pieces of 16, as a USB serial adapter hands them on, with a
// line break every 48 characters (or none at all: one line that only grows).
void BM_TerminalTrickleCpu(benchmark::State& s)
{
    const bool open = s.range(0) != 0;
    const bool breaks = s.range(1) != 0;
    for (auto _ : s) {
        TerminalBench bench;
        s.counters["cpu_percent"] = StreamCpuPercent(bench, open, 1000.0 / 60, [&](int i) {
            QByteArray piece(16, 'x');
            if (breaks && i % 3 == 2)
                piece.replace(14, 2, "\r\n");
            bench.controller.SendUnsolicited(piece);
        });
    }
}
BENCHMARK(BM_TerminalTrickleCpu)
    ->ArgNames({"open", "breaks"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The process's resident memory, in megabytes.
double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Lets the windows lay out and draw what they were given.
void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// 4 MB of received text in pieces of 1 KB, unthrottled, into one pane (0 the terminal window's,
// 1 the I/O status window's); the resident memory after the box is full, after the stream, and
// after the windows have run their events once the stream stopped.
void BM_PaneStreamMemory(benchmark::State& s)
{
    const bool statusPane = s.range(0) != 0;
    QString kilobyte;
    for (int i = 0; i < 16; ++i)
        kilobyte += Piece(i);
    for (auto _ : s) {
        TerminalBench bench;
        IoStatusWindow status(*bench.link, {});
        status.show();
        const std::function<void(const QString&)> show = [&](const QString& text) {
            if (statusPane) {
                status.ShowDataOnTerminal(text);
                return;
            }
            bench.window->session().ShowData(text);
            bench.window->showPendingText();
        };
        for (int i = 0; i < 64; ++i)
            show(kilobyte);
        RunEvents(100);
        const double before = ResidentMegabytes();
        for (int i = 0; i < 4096; ++i) {
            show(kilobyte);
            if (i % 64 == 63)
                QCoreApplication::processEvents();
        }
        const double after = ResidentMegabytes();
        RunEvents(500);
        s.counters["rss_before_mb"] = before;
        s.counters["rss_after_mb"] = after;
        s.counters["rss_stopped_mb"] = ResidentMegabytes();
    }
}
BENCHMARK(BM_PaneStreamMemory)
    ->ArgName("status_pane")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
