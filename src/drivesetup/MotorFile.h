#pragma once
// A motor file: a database holding the table MotorList with one row, the data of one stepper
// motor. This is its one reader (MotorFileRecord, then mapped for each window that takes it), its
// writer, and the creation, rewrite and deletion of a user motor file.
//
// A file may hold anything. A reader that cannot read it (not a database, no MotorList, no row, a
// column missing, a number column without a value, text that is not a number) tells the user
// once, naming the file, and changes nothing. The writer stores 0 for an empty text, so a file it
// wrote always has its values.
//
//   MotorTexts texts;
//   double code = 0;
//   if (LoadMotorFileIntoEditor(entry.FilePath, texts, code, prompts)) show(texts);
#include "DriveSetup.h"
#include "MotorLibrary.h"
#include "Prompts.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kel {

class Recordset;

inline const QString kMotorTable = QStringLiteral("MotorList");
inline const QString kMotorTemplateFile = QStringLiteral("Other.mdb");

// The row of a motor file, numbers as stored (NULL as 0).
struct MotorFileRecord {
    double Kt = 0;                // rated torque, N-m
    double OperatingCurrent = 0;  // A
    double Isat = 0;              // saturation current, A
    double IGEN = 0;              // rated current, A
    double Inertia = 0;           // rotor inertia, kg-cm²
    double ToothCount = 0;
    double JerkFilterGain = 0;  // smoothing gain of the motor alone
    double JerkFilterFF = 0;
    std::array<double, 3> TestSpeeds{};  // rev/s; 0: the file gives none
    double ThirdAmplitude = 0;           // Quellix L1
    double ThirdPhase = 0;               // Quellix L2
    double AntiResGainA = 0;             // damping gain 1 of the motor alone
    double AntiResGainB = 0;
    double EncoderResolution = 0;
    QString MotorModelName;
    QString ParaName;
    // The first number column that held no value (NULL or blank), read as 0; empty when none.
    QString EmptyColumn;
};

// False, and `why` says what is wrong, when the file cannot be read.
bool ReadMotorFileRecord(const QString& path, MotorFileRecord& record, QString* why = nullptr);
// The one message of a reader that could not read a file.
void TellUnreadableMotorFile(Prompts& prompts, const QString& path, const QString& why);

// The motor editor's values as its fields and public texts hold them.
struct MotorTexts {
    QString Kt, OPCurrent, SatCurrent, IGEN, MInertia, ToothCnt;  // the six fields
    QString DynGain, DynFF;                                       // JerkFilterGain, JerkFilterFF
    QString TSpeed1, TSpeed2, TSpeed3;                            // test speeds 1 to 3
    QString ThirdAmp, ThirdPhase;                                 // Quellix L1, L2
    QString DampingG1, DampingG2;                                 // AntiResGainA, AntiResGainB

    bool operator==(const MotorTexts&) const = default;
};

// The gains a motor file may hold are those the drive axis window takes: the dynamic smoothing
// gain 20 to 2621, damping gain 1 0 to 32767, damping gain 2 0 to 25. The first of the three texts
// that is empty, not a number or outside its limits, with the message that says so; None when all
// pass.
enum class MotorGain { None, DynGain, DampingG1, DampingG2 };
MotorGain RefusedMotorGain(const MotorTexts& texts, QString* message = nullptr);

// Which recommended test speeds a file gives: 1, 2 and 4 for test speeds 1, 2 and 3 not 0.
std::int32_t TestSpeedSourceCode(const MotorFileRecord& record);

// --- the readers ---
// Each tells a file it cannot read, a number column without a value included (as missing as a
// column the file lacks), and then takes nothing: false.

// The motor editor's: the texts in their number formats, and the test-speed source code of the
// motor shown (as RecTestSpeeds element 3 holds it), which the editor keeps to itself: a motor only
// looked at in the editor changes nothing of the project.
MotorTexts EditorTextsFromRecord(const MotorFileRecord& record);
bool LoadMotorFileIntoEditor(const QString& path, MotorTexts& texts, double& testSpeedCode, Prompts& prompts);

// The Quellix L1 and L2 values of the drive axis window's Cancel copy.
struct QuellixLCopy {
    std::int32_t L1 = 0;
    std::int32_t L2 = 0;
};

// The drive axis window's, when a motor is chosen: the motor data, the recommended gains scaled
// to the project's inertia (the smoothing gain rounded and held within 20 to 2621), the test
// speeds, and MotorName from MotorModelName (its text before the first blank).
bool LoadMotorFileData(const QString& path, DriveSetup& setup, QuellixLCopy& copy, Prompts& prompts);
// The drive axis window's, when it shows the project's motor: only the recommended gains, scaled
// to the project's own rotor and total inertia, and the L values; the motor data and the values
// in force stay as the project holds them.
bool LoadMotorFileRecommendations(const QString& path, DriveSetup& setup, QuellixLCopy& copy, Prompts& prompts);
// The drive axis window's tuning values: the L values, and the recommended test speeds unless the
// project holds all three (source code 7: from a project file, the wizard or a motor editor),
// which stay as they are.
inline constexpr double kAllTestSpeedsHeld = 7;
bool LoadMotorFileTuning(const QString& path, DriveSetup& setup, QuellixLCopy& copy, Prompts& prompts);
// The project wizard's.
bool ReadMotorFile(const QString& path, DriveSetup& setup, Prompts& prompts);

// --- the writer ---

// Writes the texts into the row that `motors` (the open MotorList of a motor file) is adding or
// editing, and stores it: numbers read from the texts (an empty text is 0), Encoder Resolution
// 2000, the model and parameter-set names made from `name`.
bool WriteMotorFileRecord(Recordset& motors, const QString& name, const MotorTexts& texts, QString* why = nullptr);

// The message of a failed creation, rewrite or deletion.
void TellMotorFileFailure(Prompts& prompts);

// A new user motor file "Step Motors/Special Motors/<name>.mdb", a copy of the template with one
// row. The folder is made when it is missing; an existing file is never replaced; a failed
// creation leaves nothing behind. Tells the user how it went; false on failure.
bool CreateUserMotorFile(const QString& programFolder, const QString& name, const MotorTexts& texts, Prompts& prompts);
// Writes the first row of a user motor file again. Only a regular file of a user-motor folder is
// rewritten (no symbolic link); a failure is told.
bool RewriteUserMotorFile(const MotorLibraryEntry& entry, const QString& name, const MotorTexts& texts,
                          Prompts& prompts);
// Deletes a user motor file, under the same conditions.
bool DeleteUserMotorFile(const MotorLibraryEntry& entry, Prompts& prompts);

}  // namespace kel
