#pragma once
// The motor library: the folder "Step Motors" of the program folder, one subfolder per group of
// motors, one file per motor. A subfolder whose path ends "Special Motors" holds the user's own
// motors, which the motor editor creates, rewrites and deletes; every other holds the maker's.
//
// The walk lists every file (hidden ones left out) of every subfolder, folders and files in name
// order without regard to case; a motor's name is its file name less the last four
// characters. The index it builds lives in memory, one per window. Names never become paths:
// a motor is found by comparing its name with what the walk found, and the one
// path made from a typed name is that of a new file in "Special Motors".
//
//   MotorLibraryIndex index = BuildMotorLibrary(ProgramFolder());
//   int at = FindMotorFile(index, setup.MotorName);   // -1: not in the library
//   if (at >= 0) ReadMotorFile(index[at].FilePath, ...);
#include <QString>

#include <cstdint>
#include <vector>

namespace kel {

inline const QString kStepMotorsFolder = QStringLiteral("Step Motors");
inline const QString kSpecialMotorsFolder = QStringLiteral("Special Motors");
inline const QString kMotorFileSuffix = QStringLiteral(".mdb");
// The library holds at most this many files (list positions are 16-bit).
constexpr int kMaxLibraryEntries = 32767;

struct MotorLibraryEntry {
    QString Name;  // the file name less its last four characters
    QString FileName;
    QString FilePath;               // the subfolder's path, "/", the file name
    std::int16_t SpecialMotor = 0;  // 1 in a user-motor folder
};

using MotorLibraryIndex = std::vector<MotorLibraryEntry>;

QString MotorLibraryRoot(const QString& programFolder);
// Where new user motor files go: "Step Motors/Special Motors" of the program folder.
QString UserMotorFolder(const QString& programFolder);
// A folder path that ends "Special Motors", case included.
bool IsUserMotorFolder(const QString& folderPath);

// The walk; an empty index when there is no "Step Motors".
MotorLibraryIndex BuildMotorLibrary(const QString& programFolder);

// The first entry whose name is `name` exactly; -1 when none is.
int FindMotorInList(const MotorLibraryIndex& index, const QString& name);
// The first entry whose file is `name` followed by ".mdb"; -1 when none is.
int FindMotorFile(const MotorLibraryIndex& index, const QString& name);
// 1 a user motor, 0 a maker's motor, -1 not in the library (FindMotorFile's entry).
std::int16_t GetMotorFileKind(const MotorLibraryIndex& index, const QString& name);
// The path of entry n; empty outside the index.
QString GetMotorFilePath(const MotorLibraryIndex& index, int n);

// Why a typed name cannot be the name of a new motor file: "/", "\", control characters or a
// leading ".", or the names "None" and "Custom"; empty when it can.
QString MotorNamePathFault(const QString& name);

}  // namespace kel
