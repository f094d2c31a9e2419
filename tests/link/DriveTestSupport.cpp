/*
 * Holds the helpers the drive-link tests share: byte builders for expected packets, plus a fixture
 * that wires a Travix project at 19200 baud to a SerialLink and a SerialPacketPort over it. After
 * SetUp, AddDrive or AddKeypad starts one simulated unit and records its pty path as Port1.
 * Scratch reads and writes then run through the port while a LinkHold holds the link.
 */
#include "DriveTestSupport.h"

#include "LinkTestProject.h"

#include "ProfileFile.h"

#include <cstdint>
#include <thread>

namespace kel::test {

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

QByteArray Summed(QByteArray bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    // The low byte goes first, then the high byte. For example, bytes 0xFF and 0x02 sum to 0x101,
    // so 0x01 and 0x01 are appended.
    return bytes + Bytes({static_cast<int>(sum & 0xFF), static_cast<int>(sum >> 8)});
}

QByteArray Joined(const sim::SimOutput& out)
{
    QByteArray all;
    for (const auto& r : out.Replies)
        all += r.Bytes;
    return all;
}

void DriveLinkFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    PrepareLinkTestProject(state, dir, prompts, clock, kFamilyTravix, QStringLiteral("Travix"),
                           QStringLiteral("19200"));
    state.link.Handshaking = 0;
    SetScratchRecord(table(), kIdleScratchObject, 0, 1);
    link = std::make_unique<SerialLink>(state, clock);
    link->SetWindows(&windows);
    port = std::make_unique<SerialPacketPort>(*link);
}

void DriveLinkFixture::TearDown()
{
    // The port is built on a reference to the link, so the port goes before the link.
    port.reset();
    link.reset();
    unit.reset();
}

sim::DriveSim& DriveLinkFixture::AddDrive(int number)
{
    unit = std::make_unique<sim::DriveSim>(number);
    EXPECT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port1"),
                                   unit->SlavePath()));
    unit->Start();
    return *unit;
}

sim::KeypadSim& DriveLinkFixture::AddKeypad(int number)
{
    auto keypad = std::make_unique<sim::KeypadSim>(number);
    sim::KeypadSim& ref = *keypad;
    // The reference is taken before the move, because `unit` only keeps a DriveSim pointer and the
    // caller needs the keypad type.
    unit = std::move(keypad);
    EXPECT_TRUE(WriteProfileString(state.settingsPath, QStringLiteral("Kinvora Ports"), QStringLiteral("Port1"),
                                   unit->SlavePath()));
    unit->Start();
    return ref;
}

CommResult DriveLinkFixture::WriteScratch(int object, int size, double value)
{
    SetScratchRecord(table(), static_cast<std::int16_t>(object), static_cast<std::int16_t>(size), 1, value);
    std::int16_t index = kScratchRecord;
    const LinkHold hold(state.comm);  // an exchange of the test's own
    return WriteDriveParam(*port, index);
}

CommResult DriveLinkFixture::ReadScratch(int object, int size, int wordCount)
{
    // A read leaves the value as it was when it fails.
    SetScratchRecord(table(), static_cast<std::int16_t>(object), static_cast<std::int16_t>(size),
                     static_cast<std::int16_t>(wordCount), table()[kScratchRecord].Value);
    // A single-word read needs no word list. Two or more words are linked into the scratch words
    // first.
    if (wordCount >= 2)
        LinkScratchWords(words(), wordCount);
    std::int16_t index = kScratchRecord;
    const LinkHold hold(state.comm);  // an exchange of the test's own
    return ReadDriveParam(*port, index);
}

QByteArray DriveLinkFixture::WireBytes(qsizetype bytes)
{
    // After two seconds the bytes received so far are returned, even if fewer than `bytes`
    // arrived.
    unit->WaitForReceived([bytes](const QByteArray& r) { return r.size() >= bytes; }, std::chrono::milliseconds(2000));
    return unit->Received();
}

void DriveLinkFixture::WaitUntilUnitQuiet()
{
    // Gives up after 400 polls of 5 ms, about two seconds.
    for (int i = 0; i < 400 && unit->Sending(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace kel::test
