#pragma once
// The drive parameter table seen from the drive setup values: rebuilt from them before every save,
// printout and transfer, read back into them after a project file was read into the table.
//
// The listing records pair each setup value with the drive object that carries it. Several records
// may share one object (the first part is the one the chains send; the others only list a further
// value), and a record index is not always its object number: record 8 is object 9, record 9 is
// object 8, records 80 to 82 are object 31, records 119 to 123 are objects 120 to 124. Walkers send
// ObjectId, never the index.
#include "DriveState.h"

#include <QString>

#include <cstdint>
#include <span>

namespace kel {

// One listing record as FillDriveParamTable writes it.
struct ListingRecord {
    std::int16_t Index;
    std::int16_t ObjectId;
    std::int16_t Size;
    std::int16_t WordCount;
    std::int16_t Next;  // the listing link
    QString (*Name)(const DriveSetup&, std::int16_t index);
    double (*Value)(const DriveSetup&);
};

// Every record FillDriveParamTable writes, in table order: the forty of the listing chain, the
// fixed parameters 22 to 25, 37, 38 and the parameter block 41 to 60.
std::span<const ListingRecord> ListingRecords();

// The first record of the listing chain (and of the drive's send chain).
constexpr std::int16_t kListingStart = 2;

// The unit captions by MoveUnit ("(revs/s²)", "(revs/s)", "(revs)"); empty outside 0 to 3.
QString AccelUnitCaption(int moveUnit);
QString VelocityUnitCaption(int moveUnit);
QString DistanceUnitCaption(int moveUnit);

// The drive setup values of a new or reset drive project, the stored moves 0 to 6, the scan time,
// and the special-function and scratch records. Keeps TotalInertia, MechSystemInertia,
// RecTestSpeeds, the other records, the word list and the drive-side move values.
void SetTravixDefaults(DriveState& drive);
// Writes every listing record (name, object, size, value, listing link, word count) from the
// setup values; leaves every other record alone. Running it twice gives the same table.
void FillDriveParamTable(DriveState& drive);
// Copies the listing values back into the setup values (after a project file was read into the
// table). Leaves the gear ratio, the three enable flags, the parameter block and the scan time.
void ReadDriveParamTable(DriveState& drive);

}  // namespace kel
