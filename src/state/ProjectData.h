#pragma once
// The project as the program holds it: identity of the controller, the setup-command table and the
// program texts.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace kel {

struct SetupParameter {
    QString Mnemonic;
    QString Value;
    QString Description;
    std::int16_t ListDetails = 0;  // -1: the comment also names the values
};

constexpr int kSetupParamCount = 62;
constexpr int kProgramCount = 400;      // programs 1..400 at indexes 0..399
constexpr int kProgramSlotCount = 401;  // index 400 is never filled

using SetupParameterTable = std::array<SetupParameter, kSetupParamCount>;

// Record indexes of the setup table that code refers to by name.
namespace rec {
constexpr int MT = 0, MR = 1, AU = 2, VU = 3, DU = 4, GR = 5, OP = 6, ID = 7, OD = 8;
constexpr int OE_P = 9, OE_F = 10, OE_S = 11, ET = 12;
constexpr int PU = 21, SN = 22, DY = 23, EM = 24, FE = 26, DF = 33;
constexpr int KI = 42, KP = 43, KV = 44;
constexpr int FP = 59, SD = 60;
}  // namespace rec

constexpr std::int16_t kFamilyNone = 0;
constexpr std::int16_t kFamilyCommand = -1;
constexpr std::int16_t kFamilyTravix = 3;

struct Project {
    QString ControllerType;
    std::int16_t ControllerFamily = kFamilyNone;
    std::int16_t AxisCount = 0;
    QString FirmwareRevision;
    QString AmpBoardRevision;
    QString IOBoardRevision;
    QString ProjectFileName;
    bool ProjectModified = false;
    // The user answered No to the save question: the changes go with the project once the
    // command replaces it, and are asked about again when it does not.
    bool SaveDeclined = false;
    bool ProjectIsNew = false;
    // The open project has not been sent to or read from the unit; the caption shows it.
    bool NotDownloaded = false;
    // The mark shows only because the project differs from what the unit holds (no command put it
    // there): it goes again when the difference does.
    bool MarkedByDifference = false;
    std::int16_t CurrentProgramIndex = 0;
    bool RetrieveInProgress = false;
    QString LastSavedFileName;
    QString DriveProjectName;  // the project name a drive keeps
    // The project as the writer put it when it last matched its file (opened or saved) and what
    // the last complete transfer left on the unit; empty when not known.
    QByteArray FileContent;
    QByteArray UnitContent;

    ::kel::SetupParameterTable SetupParameterTable{};
    std::array<QString, kProgramSlotCount> ProgramTexts{};
};

// The File menu's recent-file entries, most recent first.
struct RecentFileList {
    QStringList Entries;  // at most kMaxRecentFiles
    bool SeparatorVisible = false;
    // The folder of the last project opened or saved in this run.
    QString LastFolder;
};
constexpr int kMaxRecentFiles = 5;

}  // namespace kel
