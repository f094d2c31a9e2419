#pragma once
// The whole state of one running program: the project, the link settings and the flags that the
// windows and engines share. main creates one; tests create as many as they need.
#include "../driveparams/DriveState.h"
#include "../link/LinkState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

namespace kel {

class Prompts;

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
    bool ProjectIsNew = false;
    std::int16_t CurrentProgramIndex = 0;
    bool RetrieveInProgress = false;
    QString LastSavedFileName;
    QString DriveProjectName;  // the project name a drive keeps

    ::kel::SetupParameterTable SetupParameterTable{};
    std::array<QString, kProgramSlotCount> ProgramTexts{};
};

struct LinkSettings {
    int CommPortNumber = 1;
    QString UnitAddress;
    QString BaudRate;
    std::int16_t Handshaking = 0;
    std::int32_t TxDelay = 10;
    bool LocalEcho = false;
    std::int16_t FlashTarget = 0;
    QString LineBreak;
    QString CommandTerminator;
};

// The File menu's recent-file entries, most recent first.
struct RecentFileList {
    QStringList Entries;  // at most kMaxRecentFiles
    bool SeparatorVisible = false;
};
constexpr int kMaxRecentFiles = 5;

// Open flags of the windows and the flags of the start-up and wizard dialogs.
struct WindowFlags {
    // SetupWindowOpenFlags: one per setup window kind, of either family.
    bool AxisWindowOpen = false;
    bool IOWindowOpen = false;
    bool MiscWindowOpen = false;
    bool ProgramWindowOpen = false;
    bool mbTerm = false;    // the terminal window is open
    bool mbStatus = false;  // the I/O status window shows received data
    bool StatusWindowOpen = false;
    bool RunMoveWindowOpen = false;
    bool JogWindowOpen = false;
    bool DialogCancelled = false;
    bool StartupChoiceMade = false;
    bool ClearProgramOnFinish = false;
    // The start-up dialog's Upload Project path runs: the type selection applies its type at once.
    bool StartupUploadMode = false;
    bool ConfigViewerOpen = false;
    // The option last selected in the controller type selection; kept for the whole run.
    std::int16_t ControllerSelectionIndex = 0;
};

// What logic asks of the windows. The main window implements it; the default does nothing,
// which is what a test or a run without windows wants.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void captionChanged(const QString& /*caption*/) {}
    virtual void recentFilesChanged() {}
    virtual void updateMenu() {}
    virtual void updateFormsAfterReceive() {}
    // Every open setup window writes its data back into the project.
    virtual void prepareForDownload() {}
    // The drive parameter table is rebuilt from the drive setup values / read back into them.
    virtual void fillDriveParamTable() {}
    virtual void readDriveParamTable() {}
    // The drive setup values of a new drive project.
    virtual void setTravixDefaults() {}
};

struct AppState {
    Project project;
    LinkSettings link;
    RecentFileList recent;
    LinkState comm;
    DriveState drive;
    WindowFlags windows;
    QString MainCaption;

    Prompts* prompts = nullptr;
    FrameHooks* hooks = nullptr;
    FrameHooks& frame() { return hooks ? *hooks : noHooks_; }

    // Where the settings file lives; empty means the default place.
    QString settingsPath;
    // The time written into file headers; tests fix it.
    std::function<QDateTime()> currentDateTime;
    QDateTime now() const { return currentDateTime ? currentDateTime() : QDateTime::currentDateTime(); }

private:
    FrameHooks noHooks_;
};

}  // namespace kel
