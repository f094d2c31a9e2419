// The rules behind Probe Motor and Project Update: which drive may be probed, and whether the
// project's motor is one of the maker's.
#include "DriveCommissioning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kel;

namespace {

struct Refusal {
    int status;
    const char* text;  // "" when the drive may be probed
};

}  // namespace

TEST(ProbeRefusal, NamesTheFaultOrTheShutdown)
{
    const QString lead = "The motor cannot be probed while the drive ";
    const Refusal cases[] = {
        {0x0000, ""},
        {0x8000, ""},  // motor not probed: probing is what it needs
        {0x0F3F, ""},  // input, output and the other status bits do not matter
        {0x0040, "is shutdown."},
        {0x8040, "is shutdown."},
        {0x4040, "is shutdown."},
        {0x1000, "has a stalled fault. Clear the fault and retry."},
        {0x2000, "has an undervoltage fault. Clear the fault and retry."},
        {0x3000, "has an overvoltage fault. Clear the fault and retry."},
        {0x4000, "has an overcurrent fault. Clear the fault and retry."},
        {0x5000, "has an interlock fault. Clear the fault and retry."},
        {0x6000, "has an over temperature fault. Clear the fault and retry."},
        {0x7000, "has an error EEPROM checksum fault. Clear the fault and retry."},
        {0x9000, "has an undefined Fault. Clear the fault and retry."},
        {0xFFFF, "is shutdown."},
    };
    for (const Refusal& c : cases) {
        const QString expected = *c.text ? lead + c.text : QString();
        EXPECT_EQ(ProbeRefusalText(static_cast<std::int16_t>(c.status)), expected) << std::hex << c.status;
    }
}

TEST(CheckCurrentMotor, OnlyAMakersMotorFileCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    auto file = [&](const QString& path) {
        ASSERT_TRUE(root.mkpath(QFileInfo(root.filePath(path)).path()));
        QFile f(root.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    file("Step Motors/Group A/M34.mdb");
    file("Step Motors/Special Motors/Mine.mdb");
    file("Step Motors/Old Special Motors/Kept.mdb");
    file("Step Motors/Group B/Mine.mdb");
    file("M23.mdb");  // outside the library

    EXPECT_EQ(CheckCurrentMotor(dir.path(), "M34"), -1);
    // Any folder whose name ends so holds user motors.
    EXPECT_EQ(CheckCurrentMotor(dir.path(), "Kept"), 0);
    // The first file found decides: "Group B" comes before "Special Motors".
    EXPECT_EQ(CheckCurrentMotor(dir.path(), "Mine"), -1);
    EXPECT_EQ(CheckCurrentMotor(dir.path(), "M23"), 0);
    EXPECT_EQ(CheckCurrentMotor(dir.path(), "m34"), 0);  // compared exactly
    EXPECT_EQ(CheckCurrentMotor(dir.path(), "None"), 0);
    EXPECT_EQ(CheckCurrentMotor(dir.path() + "/absent", "M34"), 0);
}
