#pragma once
// The drive value codecs: each drive setup value turned into the value or words of its drive object
// (the encoders) and back (the decoders), and the numeric operations that the drive windows share.
//
// A single-value object is carried in the Value of its record. A multi-word object is carried in
// the word list: its encoder takes the running word index (on entry the first free word), points
// the record's Next at it, writes its words there (each linked to the next, the last one to the
// record's former Next) and leaves the index after its last word; the list grows when it is too
// short. A multi-word decoder reads words 0, 1, 2... of the word list, where a read lands.
//
// Encoders give 0, or -1 after a refusal box (only the command resolution, tooth count, operating
// current and saturation current refuse; they then change no word or value). Decoders accept any
// value the drive may send and give a defined setup value; where a value would be divided by 0
// (a step resolution or gear ratio of 0, an operating-current word of 1000) the setup value is
// left as it was.
#include "DriveState.h"
#include "Prompts.h"

#include <cstdint>

namespace kel {

using CodecResult = std::int16_t;

// --- numeric operations ---

// The drive's 16-bit scaled decimal: mantissa (0 to 4095) in bits 4 to 15, signed power of ten
// (-8 to 7) in bits 0 to 3.
std::int32_t EncodeScaledDecimal(double x);
double DecodeScaledDecimal(std::int32_t w);
// x × √(RotorInertia / TotalInertia), and its inverse; x unchanged when either inertia is 0
double ScaleByInertiaRatio(const DriveSetup& setup, double x);
double UnscaleByInertiaRatio(const DriveSetup& setup, double x);
// √(torque × current × 10000 / (teeth × inertia)) / 2π in rev/s; 0 when inertia or teeth is 0.
double CalcMotorNaturalFrequency(double torque, double current, std::int32_t teeth, double inertia);

// --- encoders (record, object) ---

CodecResult EncodeMoveUnitAndRatio(DriveState& drive, std::int16_t& word);                     // 1 (1)
CodecResult EncodeCommandResolution(DriveState& drive, Prompts& prompts, std::int16_t& word);  // 2 (2)
CodecResult EncodeProfiling(DriveState& drive, std::int16_t& word);                            // 5 (5)
CodecResult EncodeStopRate(DriveState& drive, std::int16_t& word);                             // 7 (7)
CodecResult EncodeStopModeTimer(DriveState& drive);                                            // 8 (9)
CodecResult EncodeIdleMode(DriveState& drive, std::int16_t& word);                             // 9 (8)
CodecResult EncodeMotorName(DriveState& drive, std::int16_t& word);                            // 10 (10)
CodecResult EncodeRotorInertia(DriveState& drive);                                             // 12 (12)
CodecResult EncodeToothCount(DriveState& drive, Prompts& prompts);                             // 15 (15)
CodecResult EncodeMechanicalSystem(DriveState& drive, std::int16_t& word);                     // 16 (16)
CodecResult EncodeRatedTorque(DriveState& drive);                                              // 18 (18)
CodecResult EncodeOperatingCurrent(DriveState& drive, Prompts& prompts, std::int16_t& word);   // 19 (19)
CodecResult EncodeRatedCurrent(DriveState& drive);                                             // 20 (20)
CodecResult EncodeEncoderResolution(DriveState& drive, std::int16_t& word);                    // 21 (21)
CodecResult EncodePara1(DriveState& drive);                                                    // 22 to 25
CodecResult EncodePara2(DriveState& drive);
CodecResult EncodePara3(DriveState& drive);
CodecResult EncodePara4(DriveState& drive);
CodecResult EncodeSaturationCurrent(DriveState& drive, Prompts& prompts);     // 26 (26)
CodecResult EncodeComponent1A(DriveState& drive);                             // 28 (28)
CodecResult EncodeComponent1B(DriveState& drive);                             // 29 (29)
CodecResult EncodeComponent2(DriveState& drive);                              // 40 (40)
CodecResult EncodeComponent3(DriveState& drive);                              // 35 (35)
CodecResult EncodeAntiResonanceGains(DriveState& drive, std::int16_t& word);  // 30 (30)
CodecResult EncodeJogVelocityHigh(DriveState& drive, std::int16_t& word);     // 32 (32)
CodecResult EncodeJogVelocityLow(DriveState& drive, std::int16_t& word);      // 33 (33)
CodecResult EncodeJogAcceleration(DriveState& drive, std::int16_t& word);     // 34 (34)
CodecResult EncodeScanTime(DriveState& drive);                                // 39 (39)
// Object 41 + k: four 32-bit words ParaBlock(k, 0) to (k, 3).
CodecResult EncodeParaBlock(DriveState& drive, std::int16_t& word, int k);

// --- decoders ---

void DecodeMoveUnitAndRatio(DriveState& drive);
// Needs ToothCount decoded first.
void DecodeCommandResolution(DriveState& drive);
void DecodeCommandDirection(DriveState& drive);
void DecodeProfiling(DriveState& drive);
void DecodeShutdownPolarity(DriveState& drive);
// The revolution-fraction decoders need the move unit, the gear ratio, the resolution and
// NumericPrecision decoded first.
void DecodeStopRate(DriveState& drive);
void DecodeStopModeTimer(DriveState& drive);
void DecodeIdleMode(DriveState& drive);
void DecodeMotorName(DriveState& drive);
void DecodeRotorInertia(DriveState& drive);
void DecodeToothCount(DriveState& drive);
void DecodeMechanicalSystem(DriveState& drive);
void DecodeRatedTorque(DriveState& drive);
void DecodeOperatingCurrent(DriveState& drive);
void DecodeRatedCurrent(DriveState& drive);
void DecodeEncoderResolution(DriveState& drive);
// Needs OperatingCurrent decoded first.
void DecodeSaturationCurrent(DriveState& drive);
void DecodeComponent1A(DriveState& drive);
void DecodeComponent1B(DriveState& drive);
void DecodeComponent2(DriveState& drive);
void DecodeComponent3(DriveState& drive);
void DecodeAntiResonanceGains(DriveState& drive);
void DecodeJogVelocityHigh(DriveState& drive);
void DecodeJogVelocityLow(DriveState& drive);
void DecodeJogAcceleration(DriveState& drive);
void DecodeScanTime(DriveState& drive);
void DecodeInputPolarity(DriveState& drive);
void DecodeOutputPolarity(DriveState& drive);
void DecodeInputDefinitions(DriveState& drive);
void DecodeOutputDefinition(DriveState& drive);

// The refusal boxes' common last sentence.
inline const QString kSeeManual = QStringLiteral("See user's manual for more details on this error code.");

}  // namespace kel
