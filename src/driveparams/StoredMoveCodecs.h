#pragma once
// Stored moves between the project's move unit and the drive: the conversion of a move (or of the
// single jog value in slot 100 and up), its two drive objects (profile 61 + k, six words; distance
// 68 + k, seven words) and their decoding.
//
// Order in a download: ConvertMoveToDriveUnits(k), EncodeStoredMoveProfile(k) and the write of
// 61 + k, EncodeStoredMoveDistance(k) and the write of 68 + k. In an upload: the reads of both
// objects with the decoders below, then ConvertMoveToUserUnits(k).
//
// The encoders write words 0 to 5 (or 6) of the word list, linked in order, the last ending the
// chain; the caller points the scratch record at word 0. They never put a value on the wire that
// is not a finite number: a move with an acceleration or deceleration of 0 or below (a damaged
// file) is refused as a ramp too long to send is.
#include "DriveState.h"
#include "Prompts.h"

#include <cstdint>

namespace kel {

// Fixed-point scales of the drive: steps per revolution per rev/s² (accelerations) and per rev/s
// (velocities).
constexpr double kMoveAccelScale = 0.000163838;
constexpr double kMoveVelocityScale = 0.00005;

// Sets the drive-side values of move k (0 to 15) from the project's, or for k >= 100 the jog
// slot's drive value from its user value. A move unit outside 0 to 3 changes nothing.
void ConvertMoveToDriveUnits(DriveState& drive, int k);
// The reverse, with the roundings of the move unit (none for the jog slot). Where the resolution
// or the gear ratio would divide by 0 the project values stay as they were.
void ConvertMoveToUserUnits(DriveState& drive, int k);

// 0, or -1 when the user declined the triangular profile of a collapsed incremental move or the
// move cannot be sent (a box has said so).
std::int16_t EncodeStoredMoveProfile(DriveState& drive, Prompts& prompts, int k);
// 0, or -1 when a ramp would need more than 2147483647 steps (or the move cannot be sent); the
// words before the refused ramp are written.
std::int16_t EncodeStoredMoveDistance(DriveState& drive, Prompts& prompts, int k);

// One drive-side value of move k from the words read back. With a resolution of 0 nothing changes.
void DecodeMoveAccel(DriveState& drive, double integerWord, double fractionWord, int k);
void DecodeMoveVelocity(DriveState& drive, double integerWord, double fractionWord, int k);
void DecodeMoveDecel(DriveState& drive, double integerWord, double fractionWord, int k);
// 65535 is the home move -1, 65534 the home move -2; any other word is kept as it is.
void DecodeMoveType(DriveState& drive, double typeWord, int k);
void DecodeMoveDistance(DriveState& drive, double highWord, double lowWord, int k);

// The words of a read move: rev/s from an integer and a 65535ths word at a resolution, rev/s²
// likewise; 0 at a resolution of 0.
double MoveVelocityFromWords(double integerWord, double fractionWord, std::int32_t resolution);
double MoveAccelFromWords(double integerWord, double fractionWord, std::int32_t resolution);
// High word × 65536 + low word in 32 bits: a high word above 32767 gives a negative number.
std::int32_t LongFromWords(double highWord, double lowWord);
// The type word as a move type: 65535 gives -1, 65534 gives -2.
std::int32_t MoveTypeFromWord(double typeWord);

}  // namespace kel
