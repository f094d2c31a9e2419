// The run-stored-move window and the unsent-project notice on screen.
#include "DriveFixture.h"
#include "RunMessageDialog.h"
#include "RunMoveWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kel;
using namespace kel::test;

namespace {

// deferred collects the single codes the window hands to its first callback, and withdrawn
// collects every vector of codes the second callback receives, in order of arrival.
class RunMoveScreen : public DriveFixture {
protected:
    std::vector<int> deferred, withdrawn;
};

}  // namespace

TEST_F(RunMoveScreen, FillsOnActivationRunsAndWithdrawsItsCodes)
{
    auto& drive = AddDrive();
    drive.SetValue(15, 50);
    drive.SetObjectBytes(2, Bytes({4, 0, 64, 0, 0, 0}));
    drive.SetValue(39, 10);
    state.drive.setup.MoveUnit = move_unit::Steps;
    // The window gets the shared state and port plus both callbacks, so whatever it defers or
    // withdraws can be checked after it is destroyed.
    auto w = std::make_unique<RunMoveWindow>(
        state, *port, [this](int c) { deferred.push_back(c); },
        [this](std::vector<int> c) { withdrawn.insert(withdrawn.end(), c.begin(), c.end()); });
    w->show();
    EXPECT_EQ(w->windowTitle(), "Run Stored Move");
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::RunMove));  // open from its first read
    // Before activation nothing has been read yet, so the fields still show 0.
    EXPECT_EQ(w->findChild<QLineEdit*>("txtAccel0")->text(), "0");
    // Form_Activate is called directly: it runs the read that fills the labels and registers the
    // window as open.
    w->Form_Activate();
    EXPECT_TRUE(state.windows.registry.isOpen(WindowKind::RunMove));
    EXPECT_EQ(w->findChild<QLabel*>("lblResolution")->text(), "200");
    // The scan value 10 written to object 39 above shows as 3.0, at 0.3 per count.
    EXPECT_EQ(w->findChild<QLabel*>("lblScanTime")->text(), "3.0");
    EXPECT_EQ(w->findChild<QLabel*>("lblMoveType6")->text(), "Incremental");
    // Buttons are numbered from zero, so cmdRunMove2 is the third: its caption's & makes Alt+3 its
    // key.
    auto* run3 = w->findChild<QPushButton*>("cmdRunMove2");
    EXPECT_EQ(run3->text(), "Run Move &3");
    EXPECT_EQ(run3->toolTip(), "Click to Run Stored Move 3");
    drive.ClearReceived();
    run3->click();
    // The click sends move number 3 to object 75 at unit 1.
    EXPECT_EQ(WireBytes(6), Packet({1, 75, 3, 0}));
    // Destroying the window unregisters it and passes codes 18 and 27 through 33 to the withdraw
    // callback.
    w.reset();
    EXPECT_FALSE(state.windows.registry.isOpen(WindowKind::RunMove));
    EXPECT_EQ(withdrawn, (std::vector<int>{18, 27, 28, 29, 30, 31, 32, 33}));
}

TEST_F(RunMoveScreen, NoticeClosesBeforeItStartsATransfer)
{
    bool visibleAtSend = true;
    int retrieved = 0;
    RunMessageDialog* self = nullptr;
    // self is set only after construction; this works because the send lambda captures by
    // reference and runs only on the click. It records whether the dialog was still visible when
    // send ran.
    RunMessageDialog d(QStringLiteral("Run Jog"), {[&] { visibleAtSend = self->isVisible(); }, [&] { ++retrieved; }});
    self = &d;
    EXPECT_EQ(d.windowTitle(), "Run Jog");
    d.show();
    d.findChild<QPushButton*>("cmdSend")->click();
    EXPECT_FALSE(visibleAtSend);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Each button closes the dialog, so it is shown again before every click.
    d.show();
    d.findChild<QPushButton*>("cmdRetrieve")->click();
    EXPECT_EQ(retrieved, 1);
    d.show();
    // Cancel calls neither callback and leaves the dialog Rejected.
    d.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(retrieved, 1);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}
