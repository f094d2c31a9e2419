#pragma once
// The numbers of the Travix drive's objects, by name: code says which object it means instead of
// carrying bare numbers. Their sizes and word layouts are in the parameter table and the codecs.
#include <cstdint>

namespace kel {

namespace drive_object {
constexpr std::int16_t MoveUnitAndRatio = 1;
constexpr std::int16_t CommandResolution = 2;
constexpr std::int16_t CommandDirection = 3;
constexpr std::int16_t Profiling = 5;
constexpr std::int16_t ShutdownPolarity = 6;
constexpr std::int16_t StopRate = 7;
constexpr std::int16_t IdleMode = 8;
constexpr std::int16_t StopModeTimer = 9;
constexpr std::int16_t MotorName = 10;
constexpr std::int16_t ProjectName = 11;
constexpr std::int16_t RotorInertia = 12;
constexpr std::int16_t NumericPrecision = 13;
constexpr std::int16_t ToothCount = 15;
constexpr std::int16_t MechanicalSystem = 16;
constexpr std::int16_t RatedTorque = 18;
constexpr std::int16_t OperatingCurrent = 19;
constexpr std::int16_t RatedCurrent = 20;
constexpr std::int16_t EncoderResolution = 21;
constexpr std::int16_t Para1 = 22;  // Para(1) to Para(4): objects 22 to 25
constexpr std::int16_t Para4 = 25;
constexpr std::int16_t SaturationCurrent = 26;
constexpr std::int16_t Component1A = 28;
constexpr std::int16_t Component1B = 29;
constexpr std::int16_t AntiResonance = 30;
// The velocity command: two zero words stop the motor; the listing keeps the test speeds here.
constexpr std::int16_t VelocityCommand = 31;
constexpr std::int16_t JogVelocityHigh = 32;
constexpr std::int16_t JogVelocityLow = 33;
constexpr std::int16_t JogAcceleration = 34;
constexpr std::int16_t Component3 = 35;
constexpr std::int16_t Para7 = 37;
constexpr std::int16_t Para8 = 38;
constexpr std::int16_t MoveScanTime = 39;
constexpr std::int16_t Component2 = 40;
constexpr std::int16_t ParaBlockFirst = 41;  // Para(11) to Para(30): objects 41 to 60
constexpr std::int16_t ParaBlockLast = 60;
constexpr std::int16_t MoveProfileFirst = 61;   // stored move k: profile 61 + k
constexpr std::int16_t MoveDistanceFirst = 68;  // and distance 68 + k
constexpr std::int16_t RunStoredMove = 75;
constexpr std::int16_t VelocityCounter = 104;
constexpr std::int16_t FaultHistory = 105;
constexpr std::int16_t OperatingHours = 106;
constexpr std::int16_t PowerCycles = 107;
constexpr std::int16_t BoardRevisions = 109;
constexpr std::int16_t PositionCounter = 113;
constexpr std::int16_t FirmwareRevision = 114;
constexpr std::int16_t StatusWord = 116;
constexpr std::int16_t UnitNumber = 118;
constexpr std::int16_t DriveDisable = 119;
constexpr std::int16_t SpecialFunction = 120;
constexpr std::int16_t InputPolarity = 121;
constexpr std::int16_t OutputPolarity = 122;
constexpr std::int16_t InputDefinitions = 123;
constexpr std::int16_t OutputDefinition = 124;
}  // namespace drive_object

// Command codes of the special-function object (record 119).
namespace special_function {
constexpr std::int16_t ProbeMotor = 66;
constexpr std::int16_t FirmwareLoadMode = 70;
constexpr std::int16_t FactoryDefaults = 74;
constexpr std::int16_t ResetDrive = 76;
}  // namespace special_function

// Bits of the status word.
namespace drive_status {
constexpr int InputsMask = 0x000F;
constexpr int Output = 0x0010;
constexpr int StoredMoveOption = 0x0020;
constexpr int ShutDown = 0x0040;
constexpr int KeypadAnswered = 0x0080;
// A word (read unsigned) below this carries fault code 0.
constexpr int FirstFaultWord = 0x1000;
constexpr int FaultShift = 12;
}  // namespace drive_status

// Fault codes of the status word and of the fault history.
namespace drive_fault {
constexpr int None = 0, Stall = 1, Undervoltage = 2, Overvoltage = 3, Overcurrent = 4, Interlock = 5,
              OverTemperature = 6, EepromChecksum = 7, MotorNotProbed = 8;
}  // namespace drive_fault

}  // namespace kel
