/*
 * Keeps the mechanical-system dialog's state between three places: the drive setup values, a
 * catalogue read by row position, and a plain view struct that the window copies from. load()
 * saves the values that Cancel restores and reads the system list. activate() then replays the
 * stored system through selectSystem, which leads into selectPartNumber, selectLength and
 * selectMoveUnit; each writes the setup values at once and resets the choices below it when its
 * own choice changes. Text typed into the load and ratio fields is held under a dirty flag until
 * storeLoad or ratioLeft takes it, and ok() takes any text still held before it works out the
 * total inertia. Every catalogue read is followed by a failed() check, so a missing row stops the
 * chain.
 */
#include "MechanicsSetup.h"

#include "EntryRules.h"
#include "ListChoice.h"
#include "NumberPattern.h"
#include "NumberText.h"

#include <QDir>

#include <cmath>

namespace kel {

namespace {

constexpr int kRatioFieldLength = 7;
constexpr int kLoadFieldLength = 7;

// Accepts an edit only when every character is a digit, or a point where allowed, and the result
// is no longer than length or no longer than the text before it. With length 7, changing "1234567"
// to "12345678" is refused because 8 > 7 and 8 > 7. Shortening an over-long "123456789" to
// "12345678" passes because 8 <= 9, so a stored value wider than the field can still be edited
// down.
bool DigitsAndWithin(const QString& before, const QString& after, int length, bool point)
{
    for (QChar c : after)
        if (!((c >= u'0' && c <= u'9') || (point && c == u'.')))
            return false;
    return after.size() <= length || after.size() <= before.size();
}

}  // namespace

using Action = MechanicsCatalogue::Action;

// The catalogue reaches the database path and the prompts through lambdas that capture this, so
// each call reads this object's path_ and prompts_.
MechanicsSetup::MechanicsSetup(DriveSetup& setup, Prompts& prompts, QString programFolder)
    : s_(setup), prompts_(prompts), path_(QDir(programFolder).filePath(kMechDatabase)),
      catalogue_([this] { return path_; }, [this]() -> Prompts& { return prompts_; },
                 MechanicsCatalogue::Failure::Lasts)
{
}

MechanicsSetup::~MechanicsSetup() = default;

bool MechanicsSetup::failed() const
{
    return catalogue_.failed();
}

bool MechanicsSetup::isUserRatioSystem() const
{
    return IsUserRatioSystem(systemName_);
}

bool MechanicsSetup::load()
{
    Action action(catalogue_);
    // These eight values are exactly the ones cancel() writes back; LoadUnit and RotorInertia are
    // not among them.
    saved_ = {s_.LoadMassOrInertia, s_.TotalInertia, s_.MechSystem,         s_.MechPartNumber,
              s_.MechLength,        s_.MoveUnit,     s_.GearRatioMotorRevs, s_.GearRatioDistance};
    activated_ = false;
    // The list order is the row position stored in MechSystem, so view_.systems[i] is catalogue
    // row i.
    view_.systems = catalogue_.column(kMechSystemList, QStringLiteral("MechSysName"));
    return !failed();
}

void MechanicsSetup::activate()
{
    // Only the first call does any work, so showing the window again does not replay the stored
    // choice over the user's changes.
    if (activated_ || failed())
        return;
    activated_ = true;
    Action action(catalogue_);
    // A stored system past the end of the list is a missing row: told, and the window acts as Cancel.
    const QString name = catalogue_.text(kMechSystemList, s_.MechSystem, QStringLiteral("MechSysName"));
    if (failed())
        return;
    // indexOf gives -1 when the stored name is not in the list, and selectSystem ignores negative
    // rows.
    selectSystem(static_cast<int>(view_.systems.indexOf(name)));
}

void MechanicsSetup::showLoad()
{
    view_.loadText = FormatPattern(s_.LoadMassOrInertia, QStringLiteral("#####0.0#"));
    loadDirty_ = false;
}

void MechanicsSetup::selectSystem(int listRow)
{
    Action action(catalogue_);
    // A row outside the list is ignored without touching the setup values.
    if (failed() || listRow < 0 || listRow >= view_.systems.size())
        return;
    view_.systemRow = listRow;
    const QString name = view_.systems[listRow];
    // The stored row is the first position that holds this name, so with duplicate names a later
    // row is stored as the earlier one.
    const auto rowNumber = static_cast<std::int16_t>(view_.systems.indexOf(name));
    // Picking a different system resets the move unit to revolutions and the part, length and load
    // to zero. Reselecting the stored system keeps them, which is how activate() brings back the
    // saved choice.
    if (rowNumber != s_.MechSystem) {
        s_.MoveUnit = move_unit::Revolutions;
        s_.MechPartNumber = 0;
        s_.MechLength = 0;
        s_.LoadMassOrInertia = 0;
        s_.MechSystem = rowNumber;
    }
    systemName_ = name;
    extDisplay_ = catalogue_.text(kMechSystemList, rowNumber, QStringLiteral("ExtDisplay"));
    if (failed())
        return;

    // Zeroing addition_ and multiplication_ keeps totalInertia from using the terms of a
    // previously chosen length.
    if (extDisplay_ == kMechNoLength) {
        view_.lengthVisible = false;
        view_.systemInertiaLabel = QStringLiteral("Motor Rotor Inertia");
        view_.loadUnitLabel = kMechInertiaUnit;
        view_.systemInertiaText = FormatPattern(s_.RotorInertia, QStringLiteral("###0.0##"));
        addition_ = multiplication_ = 0;
        // Only user-ratio systems go on to show the ratio frame and the load; the others return
        // with the remaining view fields as the previous system left them.
        if (!isUserRatioSystem())
            return;
        view_.loadLabel =
            name == kMechMotorOnly ? QStringLiteral("Load Inertia") : QStringLiteral("Total System Inertia");
        view_.partVisible = false;
        view_.ratioFrameVisible = true;
        view_.ratioNText = FormatPlain(s_.GearRatioMotorRevs);
        view_.ratioDText = FormatPlain(s_.GearRatioDistance);
        ratioNDirty_ = ratioDDirty_ = false;
        showLoad();
        // selectMoveUnit runs last, so the ratio it may force to 1 replaces the stored ratio shown
        // just above.
        selectMoveUnit(ShownIndex(s_.MoveUnit, 4, move_unit::Revolutions));
        return;
    }

    const QString massEntry = catalogue_.text(kMechSystemList, rowNumber, QStringLiteral("MassEntry"));
    if (failed())
        return;
    view_.partVisible = view_.lengthVisible = true;
    view_.ratioFrameVisible = false;
    view_.systemInertiaLabel = QStringLiteral("Kel System Inertia");
    showLoad();
    // The unit label, built from the catalogue's MassEntry text, later decides the load unit and
    // the converter table.
    view_.loadUnitLabel = QStringLiteral("( ") + massEntry + QStringLiteral(" )");
    if (extDisplay_ == kMechGearRatio) {
        view_.loadLabel = QStringLiteral("Load Inertia");
        view_.lengthCaption = extDisplay_;
        view_.lengthUnit.clear();
    } else {
        view_.loadLabel = QStringLiteral("Load Mass");
        const MechLengthCaption caption = SplitLengthCaption(extDisplay_);
        view_.lengthCaption = caption.caption;
        view_.lengthUnit = caption.unit;
    }
    // Each system's part list is a table named after the system. The stored part is selected only
    // when that row exists; otherwise the part box shows no selection.
    view_.partNumbers = catalogue_.column(name, QStringLiteral("PartNumber"));
    if (failed())
        return;
    view_.partIndex = -1;
    if (!catalogue_.hasRow(name, s_.MechPartNumber))
        return;
    selectPartNumber(s_.MechPartNumber);
}

void MechanicsSetup::selectPartNumber(int index)
{
    Action action(catalogue_);
    // User-ratio systems have no part list, so a part choice is ignored for them.
    if (failed() || isUserRatioSystem() || index < 0 || index >= view_.partNumbers.size())
        return;
    view_.partIndex = index;
    // A new part resets the length to 0, while the stored part, as replayed by activate, keeps its
    // length.
    if (index != s_.MechPartNumber) {
        s_.MechLength = 0;
        s_.MechPartNumber = static_cast<std::int16_t>(index);
    }
    const QString dataFile = catalogue_.dataFile(systemName_, s_.MechPartNumber);
    // For millimetres or inches the part row gives the ratio for that unit; selectMoveUnit below
    // may replace it with a ratio from the unit's own row.
    if (s_.MoveUnit == move_unit::Millimetres || s_.MoveUnit == move_unit::Inches) {
        const MechanicsCatalogue::Ratio r =
            catalogue_.partRatio(systemName_, s_.MechPartNumber, s_.MoveUnit == move_unit::Millimetres);
        s_.GearRatioMotorRevs = r.motorRevs;
        s_.GearRatioDistance = r.distance;
    }
    if (failed())
        return;
    // For these two systems the label reads Load Inertia, although the unit label still comes from
    // MassEntry.
    if (systemName_ == kMechMordane || systemName_ == kMechGearmotors)
        view_.loadLabel = QStringLiteral("Load Inertia");
    selectMoveUnit(ShownIndex(s_.MoveUnit, 4, move_unit::Revolutions));
    if (failed())
        return;
    view_.lengths = catalogue_.column(dataFile, QStringLiteral("Display"));
    if (failed())
        return;
    view_.lengthIndex = -1;
    // As with parts, the stored length is selected only when its row exists in the part's data
    // file.
    if (!catalogue_.hasRow(dataFile, s_.MechLength))
        return;
    selectLength(s_.MechLength);
}

void MechanicsSetup::selectLength(int index)
{
    Action action(catalogue_);
    if (failed() || index < 0 || index >= view_.lengths.size())
        return;
    const QString dataFile = catalogue_.dataFile(systemName_, s_.MechPartNumber);
    if (failed())
        return;
    view_.lengthIndex = index;
    s_.MechLength = static_cast<std::int16_t>(index);
    const MechanicsCatalogue::Length length = catalogue_.length(dataFile, index);
    if (failed())
        return;
    // The shown system inertia is the length row's value plus the rotor inertia; for example, 0.25
    // and 1.1 give 1.35 before formatting.
    view_.systemInertiaText = FormatPattern(length.value + s_.RotorInertia, QStringLiteral("#0.0##"));
    addition_ = length.addition;
    multiplication_ = length.multiplication;
    // For gearmotors the move unit is applied again once the length is known, since unitRatio
    // takes the length.
    if (systemName_ == kMechGearmotors)
        selectMoveUnit(ShownIndex(s_.MoveUnit, 4, move_unit::Revolutions));
}

void MechanicsSetup::selectMoveUnit(int index)
{
    Action action(catalogue_);
    if (failed() || index < 0 || index >= MechMoveUnitNames().size())
        return;
    view_.moveUnitIndex = index;
    s_.MoveUnit = static_cast<std::int16_t>(index);
    // When unitRatio gives nothing for this system, part, length and unit, the ratio set earlier
    // stays.
    if (const auto r = catalogue_.unitRatio(systemName_, s_.MechPartNumber, s_.MechLength, index)) {
        if (failed())
            return;
        s_.GearRatioMotorRevs = r->motorRevs;
        s_.GearRatioDistance = r->distance;
    }
    view_.ratioEnabled = true;
    // Steps and revolutions always use a ratio of 1 per 1 with the frame disabled, overriding any
    // catalogue ratio read above.
    if (index == move_unit::Steps || index == move_unit::Revolutions) {
        view_.ratioEnabled = false;
        s_.GearRatioMotorRevs = s_.GearRatioDistance = 1;
        view_.ratioNText = view_.ratioDText = QStringLiteral("1");
        ratioNDirty_ = ratioDDirty_ = false;
    }
    view_.ratioMotorLabel = RatioMotorCaption(index);
    view_.ratioDistanceLabel = RatioDistanceCaption(index);
}

bool MechanicsSetup::RatioFieldAccepts(std::int16_t moveUnit, const QString& before, const QString& after)
{
    // While the unit is steps, any edit that changes the text is refused, so the ratio stays at 1.
    if (moveUnit == move_unit::Steps)
        return after == before;
    return DigitsAndWithin(before, after, kRatioFieldLength, false);
}

void MechanicsSetup::ratioTyped(bool motorRevs, const QString& t)
{
    (motorRevs ? view_.ratioNText : view_.ratioDText) = t;
    (motorRevs ? ratioNDirty_ : ratioDDirty_) = true;
}

void MechanicsSetup::ratioLeft(bool motorRevs)
{
    // The references pick either the motor-revs pair or the distance pair, so one body serves both
    // fields.
    QString& t = motorRevs ? view_.ratioNText : view_.ratioDText;
    double& term = motorRevs ? s_.GearRatioMotorRevs : s_.GearRatioDistance;
    (motorRevs ? ratioNDirty_ : ratioDDirty_) = false;
    if (t.isEmpty()) {
        term = 1;
        return;
    }
    // A value that reads as zero becomes 1 in both the setup value and the text.
    term = Val(t);
    if (term == 0) {
        term = 1;
        t = QStringLiteral("1");
    }
}

bool MechanicsSetup::LoadFieldAccepts(const QString& before, const QString& after)
{
    return DigitsAndWithin(before, after, kLoadFieldLength, true);
}

void MechanicsSetup::loadTyped(const QString& t)
{
    view_.loadText = t;
    loadDirty_ = true;
}

void MechanicsSetup::storeLoad()
{
    loadDirty_ = false;
    double v = 0;
    // An empty field stores a load of 0.
    if (!view_.loadText.isEmpty()) {
        const std::optional<double> typed = ReadEntryNumber(view_.loadText);
        if (!typed || !std::isfinite(*typed)) {
            // A lone "." or two points: the load stays as it was.
            view_.loadText = LoadText(s_.LoadMassOrInertia);
            return;
        }
        v = *typed;
    }
    // The stored value and the shown text both go through the setup's form, so the field shows
    // what was actually kept.
    s_.LoadMassOrInertia = StoredLoad(v);
    view_.loadText = LoadText(s_.LoadMassOrInertia);
}

MechanicsSetup::ConverterCall MechanicsSetup::loadConverter() const
{
    ConverterCall call;
    call.table = LoadConverterTable(view_.loadUnitLabel);
    // The converter starts from the typed text, even when that text is not yet stored.
    call.value = LoadForConverter(view_.loadUnitLabel, Val(view_.loadText));
    return call;
}

void MechanicsSetup::loadConverterDone(double value)
{
    // The converted value is only shown and marked dirty; it reaches the setup at the next
    // storeLoad, which happens on Enter, on leaving the field, or at OK.
    view_.loadText = ConvertedLoadText(view_.loadUnitLabel, value);
    loadDirty_ = true;
}

std::int16_t MechanicsSetup::loadUnitFromLabel() const
{
    return LoadUnitOfLabel(view_.loadUnitLabel);
}

double MechanicsSetup::totalInertia() const
{
    // The shown system inertia text is read back, so the value used is the one rounded for
    // display.
    const double s = Val(view_.systemInertiaText);
    const double l = s_.LoadMassOrInertia;
    switch (loadUnitFromLabel()) {
    // A pounds load is first turned into kilograms (× 0.45359). In both mass cases the length's
    // addition is then added and the sum scaled by 2.205 and the multiplication. For example, 2 kg
    // with addition 0 and multiplication 1 adds 2 × 2.205 = 4.41 to the system inertia.
    case load_unit::Pounds: return s + (l * 0.45359 + addition_) * 2.205 * multiplication_;
    case load_unit::Kilograms: return s + (l + addition_) * 2.205 * multiplication_;
    // Inertia loads are added as they are, except for gearmotors, where the length's
    // multiplication scales them.
    default: return systemName_ == kMechGearmotors ? s + l * multiplication_ : s + l;
    }
}

void MechanicsSetup::ok(MechanicsReceiver& receiver)
{
    // Text typed but not yet taken is taken before anything reads it.
    if (loadDirty_)
        storeLoad();
    // Both ratio fields are taken before the receiver reads GearRatioMotorRevs and
    // GearRatioDistance; an empty field becomes 1 here.
    if (ratioNDirty_)
        ratioLeft(true);
    if (ratioDDirty_)
        ratioLeft(false);
    // LoadUnit is written only here on OK, from the label that the current system set.
    s_.LoadUnit = loadUnitFromLabel();
    receiver.takeMechanics(totalInertia(), s_.MoveUnit, s_.GearRatioMotorRevs, s_.GearRatioDistance);
}

void MechanicsSetup::cancel()
{
    s_.LoadMassOrInertia = saved_.LoadMassOrInertia;
    s_.TotalInertia = saved_.TotalInertia;
    s_.MechSystem = saved_.MechSystem;
    s_.MechPartNumber = saved_.MechPartNumber;
    s_.MechLength = saved_.MechLength;
    s_.MoveUnit = saved_.MoveUnit;
    s_.GearRatioMotorRevs = saved_.GearRatioMotorRevs;
    s_.GearRatioDistance = saved_.GearRatioDistance;
}

}  // namespace kel
