// The unit number change: "UN" and "AA" to a command-language controller, object 118 to a drive,
// and the drive's number read back; the bytes on the line exactly. The controller's command route
// runs on the in-memory line, the dialog and the drive route on ptys.
#include "UnitNumberChangeDialog.h"
#include "ControllerLineFixture.h"
#include "ControllerLinkFixture.h"
#include "DriveTestSupport.h"
#include "UnitNumberChange.h"
#include "WidgetTestSupport.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace kel;
using namespace kel::test;

using ControllerUnitNumber = ControllerLine;
using ControllerUnitNumberWire = ControllerLink;
using sim::ControllerFault;

// The change first sends the kill line at the old number "1", then "1UN12 \r", and after a pause
// reads status with "12SS\r" at the new number. One beep and no prompt mark a change that the unit
// confirmed.
TEST_F(ControllerUnitNumber, ChangeSendsUnAndChecksTheNewNumber)
{
    auto& sim = controller();
    // Status 0x0001 is the ready value with no reason, so the status read at the new number
    // succeeds.
    sim.SetStatus("SS", 0x0001);
    // The start time comes from the fake clock, so the required 1.5-second pause is measured
    // without really waiting.
    const auto start = clock.Now();
    ChangeControllerUnitNumber(line, state.link.UnitAddress, "12");

    EXPECT_EQ(line.Written(), "1K 1K 1K \r1UN12 \r12SS\r");
    EXPECT_EQ(sim.Unit(), 12);
    EXPECT_EQ(state.link.UnitAddress, "12");
    EXPECT_GE(FakeSecondsSince(start), 1.5);  // the pause before the new number is asked
    EXPECT_EQ(windows.beeps, 1);
    EXPECT_TRUE(prompts.shown.empty());
}

// When the status read at the new number gets no answer, a kill line follows at that new number,
// and one Ok box names the unit with two digits ("5" is shown as "05").
TEST_F(ControllerUnitNumber, ASilentUnitAfterTheChangeIsReportedWithTheNewNumber)
{
    const struct {
        QString to;
        QString message;
        QByteArray wire;
    } cases[] = {
        {"12", "Unit 12 did not respond.  Please verify the unit numbers.", "1K 1K 1K \r1UN12 \r12SS\r12K 12K 12K \r"},
        {"5", "Unit 05 did not respond.  Please verify the unit numbers.", "1K 1K 1K \r1UN5 \r5SS\r5K 5K 5K \r"},
    };
    for (const auto& c : cases) {
        // Each case starts with a closed port, no written bytes, no prompts and the address back
        // at "1", so every case repeats the whole sequence, opening and kill line included.
        line.CloseCommPort();
        line.ClearWritten();
        prompts.shown.clear();
        state.link.UnitAddress = "1";
        // With the silent fault only the status check goes unanswered, so no beep follows, yet the
        // new address is kept.
        controller().SetFault(ControllerFault::Silent);
        ChangeControllerUnitNumber(line, state.link.UnitAddress, c.to);
        EXPECT_EQ(line.Written(), c.wire) << c.to.toStdString();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.to.toStdString();
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::Ok);
        EXPECT_EQ(state.link.UnitAddress, c.to);  // kept although the unit did not answer
        EXPECT_EQ(windows.beeps, 0);
    }
}

// Auto address sends the kill line at the current number, then the start number with "AA" and no
// unit prefix. The address and both number fields then take the start number.
TEST_F(ControllerUnitNumberWire, AutoAddressNumbersTheChainFromTheStartNumber)
{
    auto& sim = AddController(1, 1);
    UnitNumberChange change(*link);
    change.load();
    // A start of "3" puts "3AA \r" on the line, and the simulated unit takes 3.
    change.fields().autoStart = "3";
    change.autoAddress();
    EXPECT_TRUE(ReadExactly(sim, "1K 1K 1K \r3AA \r"));
    EXPECT_EQ(sim.Unit(), 3);
    EXPECT_EQ(state.link.UnitAddress, "3");
    EXPECT_EQ(change.fields().from, "3");
    EXPECT_EQ(change.fields().to, "3");
    EXPECT_EQ(windows.beeps, 1);
}

// Port 1 is named after a file that does not exist, so both change and auto address fail to open
// it. Each shows the port's own message with the path, and the address stays "1" with no beep.
TEST_F(ControllerUnitNumberWire, NothingIsSentWhenThePortWillNotOpen)
{
    NamePort(1, dir.filePath("no-tty"));
    UnitNumberChange change(*link);
    change.load();
    change.fields().to = "7";
    change.change();
    change.fields().autoStart = "4";
    change.autoAddress();
    ASSERT_EQ(prompts.shown.size(), 2u);  // the port's own message, each time
    EXPECT_TRUE(prompts.shown[0].text.contains("no-tty"));
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_EQ(windows.beeps, 0);
}

// For a controller the dialog fills all three number fields with the current address "6". It
// disables the query button and enables the daisy-chain group.
TEST_F(ControllerUnitNumberWire, TheDialogOffersTheDaisyChainButNoQuery)
{
    state.link.UnitAddress = "6";
    UnitNumberChangeDialog dialog(*link);
    EXPECT_EQ(dialog.windowTitle(), "Change Unit Number");
    for (const char* name : {"OldUnitNum", "NewUnitNum", "AutoAddressUnitNum"})
        EXPECT_EQ(Child<QLineEdit>(dialog, name)->text(), "6") << name;
    EXPECT_FALSE(Child<QPushButton>(dialog, "ButQueryAddr")->isEnabled());
    EXPECT_TRUE(Child<QGroupBox>(dialog, "fraDaisyChain")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdOK0")->text(), "Change");
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdOK1")->text(), "Auto Address");
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdCancel")->text(), "Close");

    // A double click selects the whole number.
    auto* from = Child<QLineEdit>(dialog, "OldUnitNum");
    // Deselecting first makes the later selection come only from the double click.
    from->setText("42");
    from->deselect();
    DoubleClick(from);
    EXPECT_EQ(from->selectedText(), "42");
}

// Typing "9" and clicking Auto Address sends the kill line at the old number 2, then "9AA \r".
// Both number fields and the address become 9.
TEST_F(ControllerUnitNumberWire, TheDialogsAutoAddressButtonRunsIt)
{
    auto& sim = AddController(1, 2);
    state.link.UnitAddress = "2";
    UnitNumberChangeDialog dialog(*link);
    auto* start = Child<QLineEdit>(dialog, "AutoAddressUnitNum");
    start->clear();
    TypeText(start, "9");
    Child<QPushButton>(dialog, "cmdOK1")->click();
    EXPECT_TRUE(ReadExactly(sim, "2K 2K 2K \r9AA \r"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "OldUnitNum")->text(), "9");
    EXPECT_EQ(Child<QLineEdit>(dialog, "NewUnitNum")->text(), "9");
    EXPECT_EQ(state.link.UnitAddress, "9");
}

using DriveUnitNumber = DriveLinkFixture;

// For a drive, the first ten bytes hold the four-byte status read at unit 1, then the six-byte
// write. The drive then answers at 5, and the address follows without a prompt.
TEST_F(DriveUnitNumber, ChangeWritesObject118AndTakesTheNewNumber)
{
    auto& drive = AddDrive(1);
    UnitNumberChange change(*link);
    change.load();
    change.fields().to = "5";
    change.change();
    // The status read at the old number, then the new number written to object 118.
    EXPECT_EQ(WireBytes(10), Bytes({0x01, 0xF4, 0xF5, 0x00, 0x01, 0x76, 0x05, 0x00, 0x7C, 0x00}));
    EXPECT_EQ(drive.Unit(), 5);
    EXPECT_EQ(state.link.UnitAddress, "5");
    EXPECT_TRUE(prompts.shown.empty());
}

// Change clamps both fields into 1 to 99 before it sends anything. "120" becomes "99" (0x63 in the
// write), while "0" and "-3" both become "1". The drive and the address end at the clamped number.
TEST_F(DriveUnitNumber, NumbersAreBroughtIntoRangeFirst)
{
    const struct {
        QString from, to;
        QString fromAfter, toAfter;
        QByteArray write;
    } cases[] = {
        {"1", "120", "1", "99", Bytes({0x01, 0x76, 0x63, 0x00, 0xDA, 0x00})},
        {"0", "-3", "1", "1", Bytes({0x01, 0x76, 0x01, 0x00, 0x78, 0x00})},
    };
    for (const auto& c : cases) {
        auto& drive = AddDrive(1);
        state.link.UnitAddress = "1";
        UnitNumberChange change(*link);
        // The fields are given in the order from, to, auto start.
        change.fields() = {c.from, c.to, "1"};
        change.change();
        EXPECT_EQ(change.fields().from, c.fromAfter);
        EXPECT_EQ(change.fields().to, c.toAfter);
        // mid(4) skips the four-byte status read, so only the write is compared.
        EXPECT_EQ(WireBytes(10).mid(4), c.write) << c.to.toStdString();
        EXPECT_EQ(state.link.UnitAddress, c.toAfter);
        EXPECT_EQ(drive.Unit(), c.toAfter.toInt());
        {
            // The link is closed between cases, so the next case's drive at unit 1 is reached
            // through a newly opened port.
            const LinkHold hold(state.comm);  // the test's own close
            link->CloseWithoutDrain();
        }
    }
}

// In every faulty reply the write still goes out, yet the address stays "1" with exactly one box.
// A reply under the old number is critical, with "Unit is not found". A third unit or a bad
// checksum gives the failed-change text. A short reply or silence gives the download-failure text.
TEST_F(DriveUnitNumber, AWrongAcknowledgeKeepsTheOldNumber)
{
    const QString failed = "Drive failed to change the unit address.";
    const QString noData = "Failed to download the data. Please check the connection and communication port setup.";
    const struct {
        const char* name;
        sim::DriveFault fault;
        int otherUnit;
        QString message;
        PromptIcon icon;
    } cases[] = {
        {"answered under the old number", sim::DriveFault::OtherUnit, 1, "Unit is not found", PromptIcon::Critical},
        {"answered by a third unit", sim::DriveFault::OtherUnit, 9, failed, PromptIcon::None},
        {"wrong checksum", sim::DriveFault::BadChecksum, 0, failed, PromptIcon::None},
        {"five bytes", sim::DriveFault::ShortReply, 0, noData, PromptIcon::None},
        {"nothing", sim::DriveFault::Silent, 0, noData, PromptIcon::None},
    };
    for (const auto& c : cases) {
        auto& drive = AddDrive(1);
        drive.SetFault(c.fault);
        drive.SetOtherUnit(c.otherUnit);
        // The one-byte shortfall matters only to the short-reply case, where it turns the six-byte
        // reply into five bytes.
        drive.SetShortBy(1);
        prompts.shown.clear();
        state.link.UnitAddress = "1";
        // The status read is not what this is about.
        UnitNumberChange change(*link, {[] { return comm::Ok; }});
        change.fields() = {"1", "5", "1"};
        change.change();
        ASSERT_EQ(prompts.shown.size(), 1u) << c.name;
        EXPECT_EQ(prompts.shown[0].text, c.message) << c.name;
        EXPECT_EQ(prompts.shown[0].icon, c.icon) << c.name;
        EXPECT_EQ(prompts.shown[0].title, kProgramTitle) << c.name;
        EXPECT_EQ(state.link.UnitAddress, "1") << c.name;
        EXPECT_EQ(WireBytes(6), Bytes({0x01, 0x76, 0x05, 0x00, 0x7C, 0x00})) << c.name;
        {
            const LinkHold hold(state.comm);  // the test's own close
            link->CloseWithoutDrain();
        }
    }
}

// A drive that does not answer the status read gets only those four bytes and no write. Exactly
// one critical Communication Error box appears, and the address stays at 1.
TEST_F(DriveUnitNumber, ADriveThatDoesNotAnswerTheStatusReadGetsNothingWritten)
{
    auto& drive = AddDrive(1);
    drive.SetFault(sim::DriveFault::Silent);
    UnitNumberChange change(*link);
    change.fields() = {"1", "5", "1"};
    change.change();
    ASSERT_EQ(prompts.shown.size(), 1u);  // the quiet read shows nothing of its own
    EXPECT_EQ(prompts.shown[0].title, "Communication Error");
    EXPECT_EQ(prompts.shown[0].text, "Kinvora failed to communicate with the target  due to No Response.");
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Critical);
    // Showing comm errors stays switched on after the quiet read.
    EXPECT_TRUE(state.comm.ShowCommErrors);
    // Waiting for the unit to go quiet first ensures that no late byte is missing from what the
    // drive received.
    WaitUntilUnitQuiet();
    EXPECT_EQ(drive.Received(), Bytes({0x01, 0xF4, 0xF5, 0x00}));
    EXPECT_EQ(state.link.UnitAddress, "1");
}

// The query goes to unit 0, so any single drive answers with its own number. Here 7 lands in the
// address and in both fields, with no prompt.
TEST_F(DriveUnitNumber, QueryAddressAsksUnitZeroForItsNumber)
{
    AddDrive(7);
    UnitNumberChange change(*link);
    change.load();
    EXPECT_TRUE(change.queryAddress());
    EXPECT_EQ(WireBytes(4), Bytes({0x00, 0xF6, 0xF6, 0x00}));
    EXPECT_EQ(state.link.UnitAddress, "7");
    EXPECT_EQ(change.fields().from, "7");
    EXPECT_EQ(change.fields().to, "7");
    EXPECT_TRUE(prompts.shown.empty());
}

// A query without an answer returns false and puts back the loaded number "1" in the address and
// the from field. One "No Response" box comes from the packet layer.
TEST_F(DriveUnitNumber, AQueryWithoutAnswerPutsTheNumberBack)
{
    auto& drive = AddDrive(7);
    drive.SetFault(sim::DriveFault::Silent);
    UnitNumberChange change(*link);
    change.load();
    EXPECT_FALSE(change.queryAddress());
    EXPECT_EQ(state.link.UnitAddress, "1");
    EXPECT_EQ(change.fields().from, "1");
    ASSERT_EQ(prompts.shown.size(), 1u);  // the packet layer's own box, errors being shown
    EXPECT_EQ(prompts.shown[0].text, "No Response");
}

// For a drive the dialog enables the query and disables the whole daisy-chain part. A query fills
// both fields with 7, and a typed "120" is clamped to "99" in the field and in the address when
// Change is clicked.
TEST_F(DriveUnitNumber, TheDialogOffersTheQueryButNoDaisyChain)
{
    AddDrive(7);
    UnitNumberChangeDialog dialog(*link);
    EXPECT_TRUE(Child<QPushButton>(dialog, "ButQueryAddr")->isEnabled());
    EXPECT_FALSE(Child<QGroupBox>(dialog, "fraDaisyChain")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK1")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(dialog, "AutoAddressUnitNum")->isEnabled());

    Child<QPushButton>(dialog, "ButQueryAddr")->click();
    EXPECT_EQ(Child<QLineEdit>(dialog, "OldUnitNum")->text(), "7");
    EXPECT_EQ(Child<QLineEdit>(dialog, "NewUnitNum")->text(), "7");
    for (const char* name : {"cmdOK0", "ButQueryAddr", "cmdCancel"})
        EXPECT_TRUE(Child<QPushButton>(dialog, name)->isEnabled()) << name;

    auto* to = Child<QLineEdit>(dialog, "NewUnitNum");
    to->clear();
    TypeText(to, "120");
    Child<QPushButton>(dialog, "cmdOK0")->click();
    EXPECT_EQ(to->text(), "99");
    EXPECT_EQ(state.link.UnitAddress, "99");
    EXPECT_TRUE(Child<QPushButton>(dialog, "cmdCancel")->isEnabled());
}

// Only whole numbers from 1 to 99 pass. Empty text, 0, 100, negatives, decimals and letters are
// refused.
TEST(UnitNumberFields, OnlyWholeNumbersFromOneTo99AreUnitNumbers)
{
    for (const char* good : {"1", "7", "99"})
        EXPECT_TRUE(IsUnitNumberText(good)) << good;
    for (const char* bad : {"", "0", "100", "-3", "1.5", "x"})
        EXPECT_FALSE(IsUnitNumberText(bad)) << bad;
}

// Called directly, an empty from field or a start of "0" sends no byte at all, and the unit and
// address stay at 1.
TEST_F(ControllerUnitNumber, AFieldOutsideOneTo99SendsNothing)
{
    auto& sim = controller();
    ChangeControllerUnitNumber(line, "", "12");  // "" would renumber every unit on the line
    EXPECT_FALSE(AutoAddressControllers(line, "0"));
    EXPECT_EQ(line.Written(), "");
    EXPECT_EQ(sim.Unit(), 1);
    EXPECT_EQ(state.link.UnitAddress, "1");
}

// Through the change object, each bad from, to or start field shows one box with the range text
// under the program title. Nothing changes, and no beep sounds across all five cases.
TEST_F(ControllerUnitNumberWire, AFieldOutsideOneTo99IsRefusedInABox)
{
    AddController(1, 1);
    const struct {
        const char* from;
        const char* to;
        const char* autoStart;  // nullptr: "Change" is clicked, else "Auto Address"
    } cases[] = {
        {"0", "12", nullptr}, {"1", "100", nullptr}, {"", "5", nullptr}, {"1", "1", "0"}, {"1", "1", "-4"},
    };
    for (const auto& c : cases) {
        prompts.shown.clear();
        UnitNumberChange change(*link);
        change.load();
        change.fields().from = c.from;
        change.fields().to = c.to;
        if (c.autoStart) {
            change.fields().autoStart = c.autoStart;
            change.autoAddress();
        } else {
            change.change();
        }
        ASSERT_EQ(prompts.shown.size(), 1u) << c.from << " " << c.to;
        EXPECT_EQ(prompts.shown[0].text, "The unit number must be between 1 and 99");
        EXPECT_EQ(prompts.shown[0].title, "Kel Kinvora");
        EXPECT_EQ(state.link.UnitAddress, "1");
    }
    EXPECT_EQ(windows.beeps, 0);
}
