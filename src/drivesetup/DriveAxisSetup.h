#pragma once
// The drive axis window apart from its widgets: the copy that Cancel puts back and OK compares,
// the drive-resolution check and the profiling group (SetJerkFilter). Reading the project motor's
// file is LoadMotorFileData of MotorFile.
#include "DriveSetup.h"
#include "Prompts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kel {

// The values the window copies when it loads the setup. The four halves of the Quellix M and L
// objects are in it too, so Cancel also undoes what the Quellix page tuned.
class DriveAxisCopy {
public:
    // UpdateAxisSetupTempVariables.
    void take(const DriveSetup& setup);
    // The values as the loaded window shows them. What the loading itself settled (anti-resonance
    // off for two zero gains) is not the user's edit: the compare starts from here.
    void shown(const DriveSetup& setup) { shown_ = setup; }
    // UpdateAxisSetupVariables: the copied values back; MotorName from sMotorNameTemp.
    void restore(DriveSetup& setup) const;
    // CheckValueChanged: true when a compared value differs from the values shown (the resolution,
    // the feed-forward, the recommendations, the motor data other than its name, the total inertia,
    // the test speeds and the Quellix components take no part).
    bool changed(const DriveSetup& setup) const;

    const DriveSetup& values() const { return copy_; }
    // sMotorNameTemp: the motor editor reads and writes it.
    QString sMotorNameTemp;

private:
    DriveSetup copy_;
    DriveSetup shown_;
};

// The resolution as the list shows it: "###,#00" with "," grouping ("25,000", "00" for 0).
QString ResolutionText(std::int32_t resolution);
// The number of a resolution text, grouping commas taken out: "25,000" is 25000; nothing for a
// text that is not a whole number.
std::optional<std::int32_t> ResolutionFromText(const QString& text);

inline const QString kServoTunDatabase = QStringLiteral("ServoTun.mdb");

// The texts of the resolution list: column "ResolutionString" of table "StepResolution" of
// ServoTun.mdb in the program folder, in the order the rows were stored. A missing or unreadable
// database, table or column is told once, naming it; the list is then empty.
QStringList ReadResolutionList(const QString& programFolder, Prompts& prompts);

// The check on leaving the resolution field: at least 4 × ToothCount, at most 100000, a multiple
// of 4 × ToothCount; each failure asks, Yes corrects, No gives the value from before the edit
// (`previous`, the value before a list click included). An empty text counts as 200. With a tooth
// count of 0 only the upper limit is tested. A text that is not a number is refused. Gives the
// text the field shows.
QString CheckResolution(DriveSetup& setup, Prompts& prompts, const QString& text, std::int32_t previous);

// The profiling group as SetJerkFilter leaves it.
struct JerkFilterView {
    bool gainEnabled = false;
    QString gain;         // txtBandWidth
    QString recommended;  // txtRecDynSmG
};
// Sets ProfilingMode from the two check states (1 multi-stepping, 2 dynamic smoothing) and gives
// what the group shows. SmoothingGain is not changed.
JerkFilterView SetJerkFilter(DriveSetup& setup, bool multiStepping, bool dynamicSmoothing);
// The check states of a ProfilingMode; false for a mode other than 0 to 3 (the boxes stay).
bool ProfilingChecksFrom(double mode, bool& multiStepping, bool& dynamicSmoothing);

}  // namespace kel
