/*
 * Provides the drive fixture's helpers: request packets with their checksum, a simulated drive
 * loaded as it would be after a setup was downloaded, and the list of objects the drive was asked
 * to read. LoadDrive builds a default Travix project that carries the given setup, runs the
 * program's own drive-image build on it, and writes each object's items into the simulator as
 * little-endian bytes.
 */
#include "DriveFixture.h"

#include "DriveCodecs.h"
#include "DrivePacket.h"
#include "FakePrompts.h"
#include "NumberText.h"

namespace kel::test {

QByteArray DriveFixture::Packet(std::initializer_list<int> bytes)
{
    return WithChecksum(Bytes(bytes));
}

void DriveFixture::LoadDrive(sim::DriveSim& drive, const DriveSetup& setup)
{
    DriveState source;
    SetTravixDefaults(source);
    source.setup = setup;
    FillDriveParamTable(source);
    FakePrompts quiet;
    DriveImage image;
    // FakePrompts keeps the build silent, and a nonzero result ends the fixture.
    ASSERT_EQ(BuildDriveImageWithProgress(source, quiet, nullptr, &image), 0);
    // Every object as its little-endian bytes, also those the send chain leaves out.
    auto store = [&](int object, const std::vector<WireItem>& items) {
        QByteArray bytes;
        for (const WireItem& item : items) {
            // Each value is rounded to 32 bits and its low Size bytes are appended, so -2 with
            // Size 2 gives FE FF.
            std::int64_t v = RoundToInt32(item.Value);
            for (int i = 0; i < item.Size; ++i, v >>= 8)
                bytes.append(static_cast<char>(v & 0xFF));
        }
        drive.SetObjectBytes(object, bytes);
    };
    // The loop starts at record 1, so record 0 is never stored.
    for (int record = 1; record < kStepParamRecordCount; ++record) {
        const StepParamRec& rec = image.Table[static_cast<std::size_t>(record)];
        if (rec.ObjectId <= 0 || rec.WordCount == 0 || rec.ObjectId == 31 || record == 4 || record == 87 || record == 85
            || record == 86 || record == 83 || (record >= 88 && record <= 90))
            continue;  // parts of an object stored with its first part
        store(rec.ObjectId, WalkObject(image.Table, image.Words, record).Items);
    }
    // Object 13 is set to 1 or 0 from NumericPrecision.
    drive.SetValue(13, setup.NumericPrecision ? 1 : 0);
}

std::vector<int> DriveFixture::ReadObjects() const
{
    std::vector<int> objects;
    // Only read requests are kept, in the order the drive received them.
    for (const sim::SimRequest& r : unit->Requests())
        if (r.Read)
            objects.push_back(r.Object);
    return objects;
}

}  // namespace kel::test
