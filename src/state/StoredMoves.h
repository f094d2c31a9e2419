#pragma once
// The seven stored moves of a Travix project, in the project's move unit, and the same moves in
// the drive's units while they are converted, sent or read back.
#include <array>
#include <cstdint>

namespace kel {

// Slots of the move arrays; moves 0 to 6 are used.
constexpr int kStoredMoveSlots = 16;
constexpr int kStoredMoveCount = 7;
// A move index of this or more converts the single jog value instead of a move.
constexpr int kJogConversionSlot = 100;

// Move types. Any other value is an absolute move as read back from the drive (its ratio word).
namespace move_type {
constexpr std::int32_t Incremental = 0;
constexpr std::int32_t Absolute = 1;
constexpr std::int32_t HomeNegative = -1;  // home with a negative velocity
constexpr std::int32_t HomePositive = -2;
}  // namespace move_type

using MoveArray = std::array<double, kStoredMoveSlots>;

struct StoredMoveSet {
    MoveArray ProjectMoveAccels{};
    MoveArray ProjectMoveDecels{};
    MoveArray ProjectMoveVelocities{};  // magnitude
    MoveArray ProjectMoveDistances{};   // signed
    // 32 bits: a type word read back from the drive (up to 65533) is kept as it came.
    std::array<std::int32_t, kStoredMoveSlots> MoveTypes{};
    std::int32_t ScanTime = 0;  // move-select input scan time, units of 0.3 ms
};

// The moves as the drive takes them: rev/s², rev/s and steps.
struct DriveMoveValues {
    MoveArray MoveAccels{};
    MoveArray MoveDecels{};
    MoveArray MoveVelocities{};
    MoveArray MoveDistances{};
    // The conversion slot of single jog and stop-rate values: project unit and rev/s (or rev/s²).
    double JogConvUserValue = 0;
    double JogConvDriveValue = 0;
};

}  // namespace kel
