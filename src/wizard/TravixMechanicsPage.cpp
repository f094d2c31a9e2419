/*
 * Keeps the Travix mechanics page's view and the drive setup in step with the choices made on it.
 * Choices cascade in one direction: a system fills the part list and chooses a part, a part fills
 * the extensions and chooses one, and the move unit sets or resets the gear ratio along the way.
 * Each step reads the catalogue inside its own Action, and it stops where a read fails, keeping
 * what it has already shown. The load text is tracked with a dirty flag, so typed or converted
 * text is parsed and stored once, when the field is left or the page is left. leave gathers the
 * pending texts before MechSystemInertia is taken from the inertia text.
 */
#include "TravixMechanicsPage.h"

#include "EntryRules.h"
#include "ListChoice.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "ProgramFolder.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

constexpr int kLoadFieldLength = 7;
constexpr int kRatioFieldLength = 7;

}  // namespace

using Action = MechanicsCatalogue::Action;

// flow_ is declared before catalogue_, so it is already bound when the prompts lambda first reads
// it; the database path is rebuilt on each call from the program folder.
TravixMechanicsPage::TravixMechanicsPage(WizardFlow& flow)
    : flow_(flow),
      catalogue_([] { return QDir(ProgramFolder()).filePath(kMechDatabase); },
                 [this]() -> Prompts& { return flow_.state().prompts(); }, MechanicsCatalogue::Failure::PerAction)
{
}

TravixMechanicsPage::~TravixMechanicsPage() = default;

const QStringList& TravixMechanicsPage::MoveUnitNames()
{
    return MechMoveUnitNames();
}

bool TravixMechanicsPage::isUserRatioSystem() const
{
    return IsUserRatioSystem(systemName_);
}

QString TravixMechanicsPage::dataFile()
{
    return catalogue_.dataFile(systemName_, flow_.iMechPartRow);
}

void TravixMechanicsPage::showLoad()
{
    // Showing the stored value means the text holds nothing new, hence the flag is cleared.
    view_.loadText = LoadText(flow_.state().drive.setup.LoadMassOrInertia);
    loadDirty_ = false;
}

void TravixMechanicsPage::ReselectMechSystem()
{
    // Pages of other controller families are left as they are.
    if (flow_.state().project.ControllerFamily != kFamilyTravix)
        return;
    Action action(catalogue_);
    view_.systems = catalogue_.column(kMechSystemList, QStringLiteral("MechSysName"));
    if (catalogue_.failed()) {
        view_.systemRow = -1;
        return;
    }
    const QString name = catalogue_.text(kMechSystemList, flow_.iMechSystemRow, QStringLiteral("MechSysName"));
    if (catalogue_.failed())
        return;
    const int position = static_cast<int>(view_.systems.indexOf(name));
    // indexOf gives -1 for a name no longer in the list, which chooseSystem rejects. Motor-only is
    // always chosen again because its single part is the current MotorName, which the motor page
    // may have changed.
    if (position != view_.systemRow || name == kMechMotorOnly)
        chooseSystem(position);
}

void TravixMechanicsPage::chooseSystem(int listRow)
{
    Action action(catalogue_);
    if (listRow < 0 || listRow >= view_.systems.size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.systemRow = listRow;
    const QString name = view_.systems[listRow];
    // indexOf returns the first match, so with duplicate names the row stored is that of the first
    // copy, not listRow.
    const int row = static_cast<int>(view_.systems.indexOf(name));
    // Only a real change of system resets the part and extension rows, the load and the move unit;
    // choosing the same system again keeps them.
    if (row != flow_.iMechSystemRow) {
        flow_.iMechPartRow = 0;
        flow_.iMechExtRow = 0;
        // The 0 shown is what the load becomes when the page is left.
        view_.loadText = QStringLiteral("0");
        loadDirty_ = true;
        s.MoveUnit = move_unit::Revolutions;
        flow_.iMechSystemRow = row;
    }
    systemName_ = name;
    const QString extDisplay = catalogue_.text(kMechSystemList, row, QStringLiteral("ExtDisplay"));
    const int picture = static_cast<int>(catalogue_.number(kMechSystemList, row, QStringLiteral("PicNumber")));
    if (catalogue_.failed())
        return;
    view_.picture = picture;

    if (extDisplay == kMechNoLength) {
        view_.extVisible = false;
        view_.inertiaLabel = QStringLiteral("Motor Rotor Inertia");
        view_.loadUnit = kMechInertiaUnit;
        view_.inertiaText = FormatPattern(s.RotorInertia, QStringLiteral("###0.0##"));
        // Systems with no length column contribute no addition or multiplication.
        dMechAddition = dMechMultiplication = 0;
        // A no-length system that is neither motor-only nor non-Kel keeps its part and ratio
        // visibility from before.
        if (name == kMechMotorOnly) {
            view_.partVisible = true;
            view_.parts = QStringList{s.MotorName};
            view_.partRow = 0;
            view_.ratioVisible = false;
            view_.loadLabel = QStringLiteral("Load Inertia");
        } else if (name == kMechNonKel) {
            view_.partVisible = false;
            view_.ratioVisible = true;
            view_.text1 = view_.text2 = QStringLiteral("1");
            view_.loadLabel = QStringLiteral("Total System Inertia");
        }
        showLoad();
        chooseMoveUnit(ShownIndex(s.MoveUnit, 4, move_unit::Revolutions));
        // This 1:1 overrides any ratio chooseMoveUnit just set, so no-length systems always start
        // from 1:1.
        s.GearRatioMotorRevs = s.GearRatioDistance = 1;
        return;
    }

    view_.partVisible = view_.extVisible = true;
    view_.ratioVisible = false;
    view_.inertiaLabel = QStringLiteral("Kel System Inertia");
    if (extDisplay == kMechGearRatio) {
        view_.loadLabel = QStringLiteral("Load Inertia");
        view_.extCaption = kMechGearRatio;
        view_.extUnit.clear();
    } else {
        view_.loadLabel = QStringLiteral("Load Mass");
        const MechLengthCaption caption = SplitLengthCaption(extDisplay);
        view_.extCaption = caption.caption;
        view_.extUnit = caption.unit;
        if (!caption.hasUnit)
            catalogue_.tell(
                QStringLiteral("the extension caption \"%1\" of the system \"%2\" has no unit in parentheses")
                    .arg(extDisplay, name));
    }
    const QString massEntry = catalogue_.text(kMechSystemList, row, QStringLiteral("MassEntry"));
    // For example, a MassEntry of kg gives "( kg )", the same as the view's default.
    view_.loadUnit = QStringLiteral("( ") + massEntry + QStringLiteral(" )");
    view_.parts.clear();
    view_.partRow = -1;
    view_.extensions.clear();
    view_.extRow = -1;
    dMechAddition = dMechMultiplication = 0;
    // The part list is read from the table named after the system.
    view_.parts = catalogue_.column(name, QStringLiteral("PartNumber"));
    if (catalogue_.failed())
        return;
    // This passes on the remembered part row, which is 0 right after a change of system.
    choosePart(ShownIndex(flow_.iMechPartRow, static_cast<int>(view_.parts.size()), 0));
}

void TravixMechanicsPage::choosePart(int position)
{
    Action action(catalogue_);
    // Systems where the user enters the ratio have no parts to choose.
    if (isUserRatioSystem() || position < 0 || position >= view_.parts.size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.partRow = position;
    if (position != flow_.iMechPartRow) {
        flow_.iMechExtRow = 0;
        flow_.iMechPartRow = position;
    }
    const QString file = dataFile();
    // A part ratio is read only when moving in millimetres or inches; for other units the gear
    // ratio is left for chooseMoveUnit.
    if (s.MoveUnit == move_unit::Millimetres || s.MoveUnit == move_unit::Inches) {
        const MechanicsCatalogue::Ratio r =
            catalogue_.partRatio(systemName_, flow_.iMechPartRow, s.MoveUnit == move_unit::Millimetres);
        if (!catalogue_.failed()) {
            s.GearRatioMotorRevs = r.motorRevs;
            s.GearRatioDistance = r.distance;
        }
    }
    // This also catches a failure in dataFile above, even when no ratio was read.
    if (catalogue_.failed())
        return;
    if (systemName_ == kMechMordane || systemName_ == kMechGearmotors)
        view_.loadLabel = QStringLiteral("Load Inertia");
    // chooseMoveUnit may replace the part's ratio with one specific to the unit.
    chooseMoveUnit(ShownIndex(s.MoveUnit, 4, move_unit::Revolutions));
    view_.extensions = catalogue_.column(file, QStringLiteral("Display"));
    // The row is cleared first so a failed read leaves no extension selected.
    view_.extRow = -1;
    if (catalogue_.failed())
        return;
    chooseExtension(ShownIndex(flow_.iMechExtRow, static_cast<int>(view_.extensions.size()), 0));
}

void TravixMechanicsPage::chooseExtension(int position)
{
    Action action(catalogue_);
    if (position < 0 || position >= view_.extensions.size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.extRow = position;
    flow_.iMechExtRow = position;
    const QString file = dataFile();
    const MechanicsCatalogue::Length length = catalogue_.length(file, position);
    if (catalogue_.failed())
        return;
    // The shown inertia is the extension's value plus the rotor's: 0.5 and 1.2 give "1.7".
    view_.inertiaText = FormatPattern(length.value + s.RotorInertia, QStringLiteral("#0.0##"));
    dMechAddition = length.addition;
    dMechMultiplication = length.multiplication;
    if (systemName_ == kMechGearmotors) {
        // Gearmotors take their ratio from the extension row rather than the part.
        const MechanicsCatalogue::Ratio r = catalogue_.gearmotorRatio(position);
        if (catalogue_.failed())
            return;
        s.GearRatioMotorRevs = r.motorRevs;
        s.GearRatioDistance = r.distance;
    }
}

void TravixMechanicsPage::chooseMoveUnit(int position)
{
    Action action(catalogue_);
    if (position < 0 || position >= MoveUnitNames().size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.moveUnit = position;
    // MoveUnit is stored as the list position itself.
    s.MoveUnit = static_cast<std::int16_t>(position);
    if (const auto r = catalogue_.unitRatio(systemName_, flow_.iMechPartRow, flow_.iMechExtRow, position);
        r && !catalogue_.failed()) {
        s.GearRatioMotorRevs = r->motorRevs;
        s.GearRatioDistance = r->distance;
    }
    view_.ratioEnabled = true;
    // Units before millimetres (steps and revs) have no distance ratio, so any ratio from
    // unitRatio above is dropped for 1:1 and the fields are locked.
    if (position < move_unit::Millimetres) {
        view_.ratioEnabled = false;
        s.GearRatioMotorRevs = s.GearRatioDistance = 1;
        view_.text1 = view_.text2 = QStringLiteral("1");
    }
    view_.label24 = RatioMotorCaption(position);
    view_.label26 = RatioDistanceCaption(position);
}

void TravixMechanicsPage::ratioChanged(bool first, const QString& typed)
{
    QString& shown = first ? view_.text1 : view_.text2;
    double& term = first ? flow_.state().drive.setup.GearRatioMotorRevs : flow_.state().drive.setup.GearRatioDistance;
    QString t = typed;
    const auto wholeNumber = [](const QString& x) {
        return std::all_of(x.begin(), x.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Characters are cut from the end until the rest is all digits and fits: "12a" becomes "12",
    // "1a2" becomes "1", and "12345678" becomes "1234567".
    while (!t.isEmpty() && (!wholeNumber(t) || t.size() > kRatioFieldLength))
        t.chop(1);
    // An emptied field shows empty but keeps its term, which ratioLeft shows again.
    if (t.isEmpty()) {
        shown = t;
        return;
    }
    const double v = Val(t);
    // Both "0" and "000" read as 0 and are refused.
    if (v == 0)
        return;  // the text before stays: a ratio term of 0 is refused
    shown = t;
    term = v;
}

void TravixMechanicsPage::ratioLeft(bool first)
{
    QString& shown = first ? view_.text1 : view_.text2;
    if (shown.isEmpty())
        shown = FormatPlain(first ? flow_.state().drive.setup.GearRatioMotorRevs
                                  : flow_.state().drive.setup.GearRatioDistance);
}

bool TravixMechanicsPage::LoadKeyAccepted(const QString& text, QChar key)
{
    // Backspace is taken even at the length limit, so a full field can still be shortened.
    if (key == QChar(8))
        return true;
    // Codes 46 to 57 cover "." and "/" and the digits; once the text has 7 characters, each of
    // them is refused.
    return key.unicode() >= 46 && key.unicode() <= 57 && text.size() < kLoadFieldLength;
}

void TravixMechanicsPage::loadTyped(const QString& t)
{
    view_.loadText = t;
    loadDirty_ = true;
}

void TravixMechanicsPage::storeLoad()
{
    DriveSetup& s = flow_.state().drive.setup;
    // The flag is cleared first, so even a rejected text is not parsed again by takeLoad.
    loadDirty_ = false;
    double v = 0;
    // An empty field stores a load of 0.
    if (!view_.loadText.isEmpty()) {
        const std::optional<double> typed = ReadEntryNumber(view_.loadText);
        if (!typed || !std::isfinite(*typed) || *typed < 0) {
            // "/" or two points: the load stays as it was.
            showLoad();
            return;
        }
        v = *typed;
    }
    s.LoadMassOrInertia = StoredLoad(v);
    // The field then shows the load as stored, which may read differently from what was typed.
    showLoad();
}

ConverterHandOver TravixMechanicsPage::converterCall() const
{
    ConverterHandOver call;
    call.database = kUnitConvDatabase;
    call.table = LoadConverterTable(view_.loadUnit);
    const std::optional<double> shown = ReadEntryNumber(view_.loadText);
    // Text that cannot be read is handed to the converter as 0.
    call.value = LoadForConverter(view_.loadUnit, shown && std::isfinite(*shown) ? *shown : 0);
    return call;
}

void TravixMechanicsPage::converterDone(double value)
{
    view_.loadText = ConvertedLoadText(view_.loadUnit, value);
    // The converted text is stored only when the field or the page is left, like typed text.
    loadDirty_ = true;
}

std::int16_t TravixMechanicsPage::loadUnitFromLabel() const
{
    return LoadUnitOfLabel(view_.loadUnit);
}

void TravixMechanicsPage::takeLoad()
{
    // A clean field already shows the stored value, so there is nothing to parse again.
    if (loadDirty_)
        storeLoad();
}

void TravixMechanicsPage::leave()
{
    // The load and empty ratio fields are settled before the inertia is read, so all pending text
    // is in the drive setup when the page is left.
    takeLoad();
    ratioLeft(true);
    ratioLeft(false);
    flow_.state().drive.setup.MechSystemInertia = Val(view_.inertiaText);
}

}  // namespace kel
