/*
 * Moves the seven stored-move rows and the scan time back and forth between the project's move
 * values and the texts the window shows, and checks each field as it is left. load fills every row
 * through the show helpers, which format a value with the unit's pattern and record the text as
 * shown. edited later compares against that record, so only changed fields are read back. Leaving
 * a field parses its text, converts the move to drive units, offers a correction when the drive
 * value is out of range, converts back and reshows the field. The last arrays supply the value put
 * back on bad text or a refused correction, and the open arrays serve Cancel.
 */
#include "StoredMoveEditor.h"

#include "EntryRules.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "ProjectFileName.h"
#include "StoredMoveCodecs.h"

#include <cmath>

namespace kel {

namespace {

const QString kTitle = QStringLiteral("Move Profile Error");
// These limits are compared with the drive-unit values after ConvertMoveToDriveUnits, not with the
// typed text. kMaxDistance is the largest value a std::int32_t holds.
constexpr double kMinAccel = 0.001;
constexpr double kMinVelocity = 0.00002;
constexpr double kMaxVelocity = 100;
constexpr double kMaxDistance = 2147483647.0;

bool DistanceEmpty(const QString& t)
{
    return t.isEmpty() || t == QLatin1String(".") || t == QLatin1String("-");
}

// A field's number for the sign rules: an empty or unreadable text counts as 0.
double SignValue(const QString& t)
{
    return ReadEntryNumber(t).value_or(0);
}

}  // namespace

StoredMoveEditor::StoredMoveEditor(AppState& state) : state_(state) {}

// A MoveUnit of 0 shows whole numbers. Any other unit shows decimals, and NumericPrecision adds
// more of them; the velocity and distance formats below follow the same rule.
QString StoredMoveEditor::accelFormat() const
{
    const DriveSetup& s = state_.drive.setup;
    if (s.MoveUnit == 0)
        return QStringLiteral("##########0");
    return s.NumericPrecision ? QStringLiteral("#######0.000") : QStringLiteral("#######0.0");
}

QString StoredMoveEditor::velocityFormat() const
{
    const DriveSetup& s = state_.drive.setup;
    if (s.MoveUnit == 0)
        return QStringLiteral("#######0");
    return s.NumericPrecision ? QStringLiteral("######0.00000") : QStringLiteral("######0.00");
}

QString StoredMoveEditor::distanceFormat() const
{
    const DriveSetup& s = state_.drive.setup;
    if (s.MoveUnit == 0)
        return QStringLiteral("#########0");
    return s.NumericPrecision ? QStringLiteral("######0.00000") : QStringLiteral("######0.000");
}

// Position is the default branch, so MoveField::ScanTime would land there too; callers pass only
// the four row fields.
QString& StoredMoveEditor::text(int k, MoveField field)
{
    StoredMoveRow& row = rows_[k];
    switch (field) {
    case MoveField::Accel: return row.accel;
    case MoveField::Decel: return row.decel;
    case MoveField::Velocity: return row.velocity;
    default: return row.position;
    }
}

// A field counts as edited if the typed flag was set by pull, or if a rule changed its text away
// from what was last shown.
bool StoredMoveEditor::edited(int k, MoveField field)
{
    const auto f = static_cast<std::size_t>(field);
    return rows_[k].typed[f] || text(k, field) != shownTexts_[k][f];
}

// Called after every show so that the freshly formatted text is the new baseline for edited.
void StoredMoveEditor::shown(int k, MoveField field)
{
    const auto f = static_cast<std::size_t>(field);
    rows_[k].typed[f] = false;
    shownTexts_[k][f] = text(k, field);
}

void StoredMoveEditor::showAccel(int k)
{
    rows_[k].accel = FormatPattern(state_.drive.moves.ProjectMoveAccels[k], accelFormat());
    shown(k, MoveField::Accel);
}

void StoredMoveEditor::showDecel(int k)
{
    rows_[k].decel = FormatPattern(state_.drive.moves.ProjectMoveDecels[k], accelFormat());
    shown(k, MoveField::Decel);
}

void StoredMoveEditor::showDistance(int k)
{
    rows_[k].position = FormatPattern(state_.drive.moves.ProjectMoveDistances[k], distanceFormat());
    shown(k, MoveField::Position);
}

void StoredMoveEditor::showVelocity(int k)
{
    // The project holds the velocity as a magnitude. A home move with a positive distance shows it
    // negated: velocity 5 with distance "200" shows as "-5" under MoveUnit 0.
    double v = state_.drive.moves.ProjectMoveVelocities[k];
    if (rows_[k].option == MoveOption::Home && SignValue(rows_[k].position) > 0)
        v = -v;
    rows_[k].velocity = FormatPattern(v, velocityFormat());
    shown(k, MoveField::Velocity);
}

void StoredMoveEditor::load(bool opening)
{
    StoredMoveSet& m = state_.drive.moves;
    // ScanTime is held in steps of 0.3 ms, so 10 steps show as "3.0".
    scanText_ = FormatPattern(m.ScanTime * 0.3, QStringLiteral("####0.0"));
    lastScanText_ = scanText_;
    for (int k = 0; k < kStoredMoveCount; ++k) {
        // The row is reset, which also clears its typed flags, so the edits of an earlier load do
        // not carry over.
        rows_[k] = StoredMoveRow{};
        // The fields are still empty here, so Home changes nothing yet.
        if (m.MoveTypes[k] < 0)
            rows_[k].option = MoveOption::Home;
        showAccel(k);
        showDecel(k);
        showDistance(k);
        showVelocity(k);  // after the distance: its sign follows the distance
        // applyType runs chooseOption, which may negate a home move's velocity text after the
        // distance is known.
        applyType(k);
        // The sign a home move's velocity is shown with is no edit.
        shown(k, MoveField::Velocity);
        openOption_[k] = rows_[k].option;
        velocityTaken_[k] = false;
        // Last-accepted values and Cancel values both start from the project's values at this
        // load.
        lastAccel_[k] = openAccel_[k] = m.ProjectMoveAccels[k];
        lastDecel_[k] = openDecel_[k] = m.ProjectMoveDecels[k];
        lastVelocity_[k] = openVelocity_[k] = m.ProjectMoveVelocities[k];
        lastDistance_[k] = openDistance_[k] = m.ProjectMoveDistances[k];
    }
    if (opening) {
        state_.project.ProjectModified = true;
        movesChanged_ = false;
    }
}

void StoredMoveEditor::applyType(int k)
{
    const std::int32_t type = state_.drive.moves.MoveTypes[k];
    // A negative type is shown as Home, 0 as Inc, and any other value as Abs.
    chooseOption(k, type < 0 ? MoveOption::Home : type == 0 ? MoveOption::Inc : MoveOption::Abs);
}

bool StoredMoveEditor::typeEdited(int k)
{
    const StoredMoveRow& row = rows_[k];
    // A changed option always counts. For a home row, a velocity the user touched also counts,
    // because its sign selects the home direction.
    if (row.option != openOption_[k])
        return true;
    return row.option == MoveOption::Home && (velocityTaken_[k] || edited(k, MoveField::Velocity));
}

bool StoredMoveEditor::keyPasses(MoveField field, const QString& text, int keyCode)
{
    // Code 8 always passes. The other three fields accept 46 to 57 ('.', '/' and the digits);
    // velocity and position also accept 45 ('-'). Any key is refused while the text holds exactly
    // blockedAt characters.
    if (keyCode == 8)
        return true;
    int low = 46, blockedAt = 12;
    switch (field) {
    case MoveField::Accel:
    case MoveField::Decel: break;
    case MoveField::Velocity:
        low = 45;
        blockedAt = 13;
        break;
    case MoveField::Position: low = 45; break;
    case MoveField::ScanTime: blockedAt = 7; break;
    }
    return keyCode >= low && keyCode <= 57 && text.size() != blockedAt;
}

void StoredMoveEditor::markChanged()
{
    movesChanged_ = true;
    // A change after a save must still be asked about at exit.
    state_.project.ProjectModified = true;
}

bool StoredMoveEditor::correct(int k, const char* phrase, bool above)
{
    const QString text = QStringLiteral("Move #%1 %2 value is %3 Do you wish to have Kinvora correct this value?")
                             .arg(k + 1)
                             .arg(QLatin1String(phrase))
                             .arg(above ? QStringLiteral("above the maximum.") : QStringLiteral("below the minimum."));
    // True only on Yes. No tells the caller to put back the last accepted value.
    return state_.prompts().ask(kTitle, text, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

void StoredMoveEditor::leaveRamp(int k, bool decel)
{
    StoredMoveSet& m = state_.drive.moves;
    DriveMoveValues& d = state_.drive.driveMoves;
    double& value = decel ? m.ProjectMoveDecels[k] : m.ProjectMoveAccels[k];
    double& driveValue = decel ? d.MoveDecels[k] : d.MoveAccels[k];
    double& last = decel ? lastDecel_[k] : lastAccel_[k];
    const QString& text = decel ? rows_[k].decel : rows_[k].accel;
    const char* name = decel ? "deceleration" : "acceleration";
    // Picks the accel or decel members by reference, so one body serves both fields.
    if (!edited(k, decel ? MoveField::Decel : MoveField::Accel))
        return;  // passing through keeps the value held

    if (text.isEmpty()) {
        value = 0;
        markChanged();
    } else if (const auto x = ReadEntryNumber(text)) {
        // An unchanged value is kept without truncation. A new value is cut to three decimals, so
        // 1.23456 becomes 1.234.
        if (*x != value) {
            markChanged();
            value = std::trunc(*x * 1000) / 1000;
        }
    } else {
        value = last;  // no number: the last accepted value comes back
    }

    // The conversion fills driveValue, which the limits below are checked against.
    ConvertMoveToDriveUnits(state_.drive, k);
    const std::int32_t resolution = state_.drive.setup.StepResolution;
    // The upper limit is 200000000 divided by the resolution, so a resolution of 20000 gives
    // 10000. A resolution of 0 or less skips the upper check.
    const double maximum = resolution > 0 ? 200000000.0 / resolution : 0;
    if (driveValue < kMinAccel) {
        if (!correct(k, name, false)) {
            value = last;
        } else {
            driveValue = kMinAccel;
            ConvertMoveToUserUnits(state_.drive, k);
            const double floor = state_.drive.setup.NumericPrecision ? 0.001 : 0.1;
            if (value < floor)
                value = floor;
        }
    } else if (resolution > 0 && driveValue > maximum) {
        if (!correct(k, name, true)) {
            value = last;
        } else {
            driveValue = maximum;
            ConvertMoveToUserUnits(state_.drive, k);
        }
    }
    // Updated in every branch; after a refusal this holds the same value again.
    last = value;
    if (decel)
        showDecel(k);
    else
        showAccel(k);
}

void StoredMoveEditor::leaveVelocity(int k)
{
    StoredMoveSet& m = state_.drive.moves;
    StoredMoveRow& row = rows_[k];
    if (!edited(k, MoveField::Velocity))
        return;
    // Recorded for typeEdited: touching a home move's velocity may change its direction.
    velocityTaken_[k] = true;
    if (row.velocity.isEmpty()) {
        // An empty field is treated as "0", so it goes on to the below-minimum question rather
        // than passing silently.
        row.velocity = QStringLiteral("0");
        markChanged();
    }
    const auto v = ReadEntryNumber(row.velocity);
    if (!v) {
        m.ProjectMoveVelocities[k] = lastVelocity_[k];
        showVelocity(k);
        return;
    }
    // For a home row, velocity and distance are kept opposite in sign. "-5" typed with distance
    // "-200" turns the distance into "200"; "5" typed with "200" turns it into "-200".
    if (row.option == MoveOption::Home) {
        const double distance = SignValue(row.position);
        if (*v < 0 && distance < 0)
            row.position.remove(0, 1);
        else if (*v > 0 && distance > 0)
            row.position.prepend(u'-');
    }
    if (std::abs(*v) != m.ProjectMoveVelocities[k]) {
        markChanged();
        // Stored as a magnitude truncated to five decimals, so 1.234567 becomes 1.23456.
        m.ProjectMoveVelocities[k] = std::trunc(std::abs(*v) * 100000) / 100000;
    }

    ConvertMoveToDriveUnits(state_.drive, k);
    double& driveValue = state_.drive.driveMoves.MoveVelocities[k];
    if (driveValue < kMinVelocity) {
        if (!correct(k, "velocity", false)) {
            m.ProjectMoveVelocities[k] = lastVelocity_[k];
        } else {
            driveValue = kMinVelocity;
            ConvertMoveToUserUnits(state_.drive, k);
            // After a correction, the value is lifted to the smallest one the velocity format can
            // show.
            const double floor = state_.drive.setup.NumericPrecision ? kMinVelocity : 0.01;
            if (m.ProjectMoveVelocities[k] < floor)
                m.ProjectMoveVelocities[k] = floor;
        }
    } else if (driveValue > kMaxVelocity) {
        if (!correct(k, "velocity", true)) {
            m.ProjectMoveVelocities[k] = lastVelocity_[k];
        } else {
            driveValue = kMaxVelocity;
            ConvertMoveToUserUnits(state_.drive, k);
        }
    }
    lastVelocity_[k] = m.ProjectMoveVelocities[k];
    showVelocity(k);
}

void StoredMoveEditor::leavePosition(int k)
{
    StoredMoveSet& m = state_.drive.moves;
    StoredMoveRow& row = rows_[k];
    double& value = m.ProjectMoveDistances[k];
    if (!edited(k, MoveField::Position))
        return;
    // A lone "." or "-" is read as 0 here instead of putting back the last value.
    if (DistanceEmpty(row.position)) {
        value = 0;
        markChanged();
    } else if (const auto x = ReadEntryNumber(row.position)) {
        if (*x != value) {
            value = *x;
            markChanged();
        }
    } else {
        value = lastDistance_[k];
        showDistance(k);
        // Returns before conversion: an unreadable text makes no correction offer.
        return;
    }
    if (row.option == MoveOption::Home) {
        // Mirrors leaveVelocity: the velocity text takes the sign opposite to the new distance.
        const double velocity = SignValue(row.velocity);
        if (velocity < 0 && value < 0)
            row.velocity.remove(0, 1);
        else if (velocity > 0 && value > 0)
            row.velocity.prepend(u'-');
    }

    ConvertMoveToDriveUnits(state_.drive, k);
    double& d = state_.drive.driveMoves.MoveDistances[k];
    // Drive distances are whole steps. A nonzero magnitude below 1 is raised to 1, one above the
    // int32 maximum is capped, and 0 passes unchanged.
    const double magnitude = std::abs(d);
    double limit = 0;
    bool above = false;
    if (magnitude > kMaxDistance) {
        limit = kMaxDistance;
        above = true;
    } else if (magnitude > 0 && magnitude < 1) {
        limit = 1;
    }
    if (limit > 0) {
        if (!correct(k, "position / distance", above)) {
            value = lastDistance_[k];
        } else {
            // Keeps the direction: -0.4 corrected becomes -1.
            d = std::copysign(limit, d);
            ConvertMoveToUserUnits(state_.drive, k);
        }
    }
    lastDistance_[k] = value;
    showDistance(k);
}

void StoredMoveEditor::roundScanTime(bool leaving)
{
    if (scanText_.isEmpty() && leaving)
        scanText_ = QStringLiteral("0");
    const auto x = scanText_.isEmpty() ? std::optional<double>(0) : ReadEntryNumber(scanText_);
    if (!x) {
        scanText_ = lastScanText_;
        return;
    }
    // Snaps to the nearest multiple of 0.3 within 0 to 65535 steps. "1.0" gives 3.33, rounded to
    // 3, shown as "0.9".
    const double n = std::clamp(RoundHalfEven(*x * 10 / 3), 0.0, 65535.0);
    scanText_ = FormatPattern(n * 0.3, QStringLiteral("####0.0"));
    lastScanText_ = scanText_;
}

void StoredMoveEditor::chooseOption(int k, MoveOption option)
{
    StoredMoveRow& row = rows_[k];
    row.option = option;
    // A non-home move has no signed velocity, so a leading minus is dropped.
    if (option != MoveOption::Home) {
        if (SignValue(row.velocity) < 0)
            row.velocity.remove(0, 1);
        return;
    }
    // A home move with an empty or non-positive distance keeps the velocity text as typed.
    if (!row.position.isEmpty() && SignValue(row.position) > 0) {
        // The velocity of a home move is shown opposite to its distance, whatever sign it had.
        const auto v = ReadEntryNumber(row.velocity);
        if (v)
            row.velocity = FormatPattern(-std::abs(*v), velocityFormat());
    }
}

void StoredMoveEditor::updateMoveProfile()
{
    StoredMoveSet& m = state_.drive.moves;
    // The take helper applies the same empty rules as the leave handlers and reads velocity as a
    // magnitude. It runs no conversion and no limits.
    auto take = [this](const QString& text, double& value, bool magnitude, bool distance) {
        if (distance ? DistanceEmpty(text) : text.isEmpty()) {
            value = 0;
            markChanged();
            return;
        }
        const auto x = ReadEntryNumber(text);
        if (!x)
            return;  // no number: the value stays as last accepted
        const double v = magnitude ? std::abs(*x) : *x;
        if (v != value) {
            value = v;
            markChanged();
        }
    };
    for (int k = 0; k < kStoredMoveCount; ++k) {
        const StoredMoveRow& row = rows_[k];
        // Only what the user edited is read back.
        if (edited(k, MoveField::Accel))
            take(row.accel, m.ProjectMoveAccels[k], false, false);
        if (edited(k, MoveField::Decel))
            take(row.decel, m.ProjectMoveDecels[k], false, false);
        if (edited(k, MoveField::Velocity))
            take(row.velocity, m.ProjectMoveVelocities[k], true, false);
        if (edited(k, MoveField::Position))
            take(row.position, m.ProjectMoveDistances[k], false, true);
        if (!typeEdited(k))
            continue;
        switch (row.option) {
        case MoveOption::Home:
            // The home direction comes from the velocity text's sign: negative gives HomeNegative.
            m.MoveTypes[k] = SignValue(row.velocity) < 0 ? move_type::HomeNegative : move_type::HomePositive;
            break;
        case MoveOption::Inc: m.MoveTypes[k] = move_type::Incremental; break;
        case MoveOption::Abs: m.MoveTypes[k] = move_type::Absolute; break;
        }
    }
}

void StoredMoveEditor::ok()
{
    // The scan time is stored in 0.3 ms steps, rounded half to even: "0.9" gives 3. Unreadable
    // text leaves ScanTime as it was.
    if (scanText_.isEmpty())
        state_.drive.moves.ScanTime = 0;
    else if (const auto x = ReadEntryNumber(scanText_))
        state_.drive.moves.ScanTime = static_cast<std::int32_t>(std::clamp(RoundHalfEven(*x / 0.3), 0.0, 65535.0));
    updateMoveProfile();
    // The moves are marked not downloaded only when some value changed since opening.
    if (movesChanged_)
        SetNotDownloadedMark(state_, true);
}

void StoredMoveEditor::cancel()
{
    // Only the four values are restored. Types and scan time never reached the project before OK.
    StoredMoveSet& m = state_.drive.moves;
    for (int k = 0; k < kStoredMoveCount; ++k) {
        m.ProjectMoveAccels[k] = openAccel_[k];
        m.ProjectMoveDecels[k] = openDecel_[k];
        m.ProjectMoveVelocities[k] = openVelocity_[k];
        m.ProjectMoveDistances[k] = openDistance_[k];
    }
}

}  // namespace kel
