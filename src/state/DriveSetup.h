#pragma once
// The drive setup of a Travix project: what the drive setup windows edit, what the parameter table
// lists and what the codecs turn into drive objects. The member initialisers are the defaults of a
// new drive project (SetTravixDefaults puts them back).
#include <QString>

#include <array>
#include <cstdint>

namespace kel {

// Index of the move unit.
namespace move_unit {
constexpr std::int16_t Steps = 0, Revolutions = 1, Millimetres = 2, Inches = 3;
}  // namespace move_unit

// Unit of LoadMassOrInertia.
namespace load_unit {
constexpr std::int16_t Pounds = 0, Kilograms = 1, Inertia = 2;
}  // namespace load_unit

inline const QString kNoMotorName = QStringLiteral("None");

// ParaBlock(k, j): object 41 + k carries elements (k, 0) to (k, 3).
constexpr int kParaBlockRows = 21;
constexpr int kParaBlockColumns = 5;
using ParaBlockArray = std::array<std::array<double, kParaBlockColumns>, kParaBlockRows>;

struct DriveSetup {
    std::int16_t StepCommandType = 0;
    std::int32_t StepResolution = 25000;  // steps per motor revolution
    std::int16_t StepDirection = 0;       // 0 positive, 1 negative
    double SmoothingGain = 2621;
    double RecSmoothingGain = 2621;
    double SmoothingFF = 0;
    double ProfilingMode = 2;           // bit value 1 multi-stepping, 2 dynamic smoothing
    std::int16_t ShutdownPolarity = 0;  // 1 active high, 0 active low
    double StopRate = 100;              // acceleration unit of the move unit
    bool StopModeEnabled = false;
    double StopModeDelay = 50;  // ms
    bool IdleModeEnabled = false;
    double IdleModeDelay = 0.1;  // s
    std::int32_t IdleCurrentPercent = 100;
    double GearRatioMotorRevs = 1;
    double GearRatioDistance = 1;
    std::int16_t MoveUnit = move_unit::Revolutions;
    std::int16_t MechSystem = 0;
    std::int16_t MechPartNumber = 0;
    std::int16_t LoadUnit = load_unit::Pounds;
    std::int16_t MechLength = 0;
    double LoadMassOrInertia = 0;
    // The waveform components H1, H2, M1, M2, L1, L2.
    std::int32_t Component1A = 0;
    std::int32_t Component1B = 0;
    std::int32_t Component2M1 = 0;
    std::int32_t Component2M2 = 0;
    std::int32_t Component3L1 = 0;
    std::int32_t Component3L2 = 0;
    std::array<double, 3> TestSpeeds{};  // rev/s
    bool AntiResEnabled = true;
    double AntiResGainA = 0;
    double AntiResGainB = 0;
    double RecAntiResGainA = -1;  // -1: no recommendation
    double RecAntiResGainB = -1;
    double JogAccel = 20;
    double JogVelHigh = 2;
    double JogVelLow = 0.5;
    std::int32_t EncoderResolution = 0;  // 0 stall detection on, 1 off
    QString MotorName = kNoMotorName;
    double RotorInertia = 0;  // kg-cm²
    std::int32_t ToothCount = 50;
    double RatedTorque = 0;       // N-m
    double OperatingCurrent = 0;  // A
    double RatedCurrent = 0;
    double SaturationCurrent = 0;
    std::int32_t MotorEncoderResolution = 4000;
    std::array<std::int32_t, 4> FixedParas{256, 132, 1024, 4096};
    std::int32_t InputDefinitions = 0;  // four 4-bit function codes, input 1 lowest
    std::int32_t InputPolarity = 12;
    std::int32_t OutputDefinition = 0;
    std::int32_t OutputPolarity = 0;
    bool NumericPrecision = false;  // extended precision (drive object 13)
    double Para7Value = 0;
    double Para8Value = 0;
    ParaBlockArray ParaBlock{};

    // Kept when the defaults are put back.
    double TotalInertia = 0;  // total reflected inertia, kg-cm²
    double MechSystemInertia = 0;
    // Recommended test speeds 1 to 3; element 3 says which of them the motor file gave (1, 2, 4).
    std::array<double, 4> RecTestSpeeds{};
};

// The InputPolarity value that makes discrete input n (0 to 3) active high, and active low.
inline constexpr std::array<std::int32_t, 4> InputHighMasks{1, 2, 0, 0};
inline constexpr std::array<std::int32_t, 4> InputLowMasks{0, 0, 4, 8};

}  // namespace kel
