/*
 * Builds the fixture of a command-language project wired to simulated controllers on ptys. SetUp
 * prepares a V5150 project at 9600 in the temporary folder and a SerialLink on the fake clock.
 * AddController starts a simulator and names its pty as a port in the settings file, so the link
 * opens it by port number. PumpUntil and ReadExactly wait in real time on the link's signals and
 * the simulator's received bytes. ShowSlowSendAll assembles the slowed six-program project and a
 * shown main window attached to the link; TearDown frees all of these.
 */
#include "ControllerLinkFixture.h"

#include "LinkTestProject.h"

#include "LookupTables.h"
#include "MainWindow.h"
#include "ProfileFile.h"
#include "ProgramFolderFor.h"
#include "ProjectFixture.h"
#include "TransferTargetChoice.h"

#include <thread>

namespace kel::test {

void ControllerLink::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    PrepareLinkTestProject(state, dir, prompts, clock, kFamilyCommand, QStringLiteral("V5150"), QStringLiteral("9600"));
    state.link.TxDelay = 10;
    link = std::make_unique<SerialLink>(state, clock);
    link->SetWindows(&windows);
}

ControllerLink::ControllerLink() = default;
ControllerLink::~ControllerLink() = default;

void ControllerLink::TearDown()
{
    // The window attached to the link goes first, then the folder and the link; the simulators
    // whose ptys the link may hold go last.
    sendWindow_.reset();
    sendFolder_.reset();
    link.reset();
    sims.clear();
}

void ControllerLink::NamePort(int n, const QString& device)
{
    ASSERT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port%1").arg(n),
                                   device));
}

sim::ControllerSim& ControllerLink::AddController(int port, int unit)
{
    // The simulator is owned by `sims`, so the returned reference stays valid until TearDown.
    sims.push_back(std::make_unique<sim::ControllerSim>(unit));
    sim::ControllerSim& sim = *sims.back();
    NamePort(port, sim.SlavePath());
    sim.Start();
    return sim;
}

bool ControllerLink::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // The deadline is on the real clock, not the fake one; the wait wakes on the link's received
    // and written signals instead of polling.
    return WaitUntil(TheSystemClock(), DeadlineAfter(TheSystemClock(), timeout), done,
                     {link->ReceivedSignal(), link->WrittenSignal()});
}

bool ControllerLink::ReadExactly(sim::ControllerSim& sim, const QByteArray& bytes)
{
    // The link's own output is drained first; the simulator then has up to five seconds to have
    // read at least as many bytes as expected.
    PumpUntil([&] { return link->BytesToWrite() == 0; });
    sim.WaitForReceived([&](const QByteArray& got) { return got.size() >= bytes.size(); }, std::chrono::seconds(5));
    // Anything more would come right behind.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sim.Received(), bytes);
    return sim.Received() == bytes;
}

double ControllerLink::FakeSecondsSince(std::chrono::steady_clock::time_point start) const
{
    return std::chrono::duration<double>(clock.Now() - start).count();
}

sim::ControllerSim& ControllerLink::SlowSixProgramK140()
{
    using namespace std::chrono_literals;
    InitTables(state);
    SetCommandProjectType(state, QStringLiteral("K140"));
    // Slot n holds "MV 100(n+1)" style text: "MV 100\r\nGO" in slot 0 up to "MV 600\r\nGO" in slot
    // 5.
    for (int n = 0; n < 6; ++n)
        state.project.ProgramTexts[static_cast<size_t>(n)] = QStringLiteral("MV %1\r\nGO").arg(100 * (n + 1));
    state.link.TxDelay = 200;
    sim::ControllerSim& sim = AddController(1, 1);
    sim.SetModel("K140");
    sim.SetReplyDelay(20ms);
    return sim;
}

ControllerLink::SlowSend ControllerLink::ShowSlowSendAll()
{
    using namespace std::chrono_literals;
    clock.SetRealSlice(1s);
    sendFolder_ = std::make_unique<ProgramFolderFor>(dir.path());
    sim::ControllerSim& sim = SlowSixProgramK140();
    sendWindow_ = std::make_unique<MainWindow>(state, MainWindow::Options{false});
    AttachMainWindow(*sendWindow_);
    sendWindow_->show();
    sendWindow_->updateMenu();
    return {sim, *sendWindow_};
}

void ControllerLink::AttachMainWindow(MainWindow& w)
{
    w.attachLink(*link);
    link->SetWindows(&windows);
    // Every Send All from this window is aimed at the unit, with no dialog shown.
    w.transferTargetDialog = [this] { ChooseTransferTarget(state, transfer::kUnit); };
}

}  // namespace kel::test
