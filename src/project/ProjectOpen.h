#pragma once
// The one sequence that opens a project file: File > Open, the recent-file entries, the start-up
// dialog's open and the file named on the command line all go through it.
#include "AppState.h"

#include <functional>

namespace kel {

enum class ControlTypeScan { Read, Damaged, Unreadable };

// The controller line of a file, read without touching the project: the type of its last
// controller line and that type's axis count (0 when the file has no controller line).
struct ControlTypeFound {
    ControlTypeScan scan = ControlTypeScan::Read;
    QString type;
    int axisCount = 0;
};
ControlTypeFound ScanControlType(AppState& state, const QString& path);

// Sets ControllerType and AxisCount from the last controller line of the file. A file that
// cannot be opened is reported and leaves both as they were (Unreadable); a controller line
// without its closing brace is Damaged.
ControlTypeScan FindControlTypeFromFile(AppState& state, const QString& path);
// The family and defaults of the type just found, before the file is read.
void ApplyTypeForOpen(AppState& state);

inline const QString kOpenErrorText = QStringLiteral("Error on Opening the File. The File might be damaged");
inline const QString kMissingTypeTitle = QStringLiteral("Controller Type Error");
inline const QString kMissingTypeText =
    QStringLiteral("The file you are going to open does not list a controller type.")
    + QStringLiteral("This could be because the file was created with ")
    + QStringLiteral("an old version of Kel Kinvora. ")
    + QStringLiteral("To use this file, click OK and then select a controller type.")
    + QStringLiteral("To abort loading the file, simply click Cancel.");

// What a caller of the sequence adds to it.
struct OpenSteps {
    // The texts of the refusal and of the missing-type question, which differ by caller.
    QString errorText = kOpenErrorText;
    PromptIcon errorIcon = PromptIcon::None;
    QString missingTypeText = kMissingTypeText;
    // Shows the controller type selection (modal); asked for a file without a controller line.
    // Its OK clears DialogCancelled; its Cancel ends the open with the open project as it was.
    std::function<void()> chooseType;
    // Closes the other windows once the file is accepted, before the defaults of its type are
    // applied.
    std::function<void()> closeOtherWindows;
};

enum class OpenResult {
    Refused,  // nothing was read: a bad name, a damaged controller line, a Cancel; the project is whole
    Failed,   // the reader stopped; the project is reset or partly read
    Read,
};

OpenResult OpenProjectSequence(AppState& state, const QString& path, const OpenSteps& steps);

}  // namespace kel
