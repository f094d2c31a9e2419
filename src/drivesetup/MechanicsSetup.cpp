#include "MechanicsSetup.h"

#include "DriveCodecs.h"
#include "EntryRules.h"
#include "ListChoice.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "Recordset.h"

#include <QDir>

#include <cmath>
#include <utility>

namespace kel {

namespace {

const QString kSystemList = QStringLiteral("MechSystemList");
const QString kGearMotorRatio = QStringLiteral("GearMotorRatio");
const QString kMotorOnly = QStringLiteral("Motor Only");
const QString kNonKel = QStringLiteral("Non Kel Mechanics");
const QString kGearmotors = QStringLiteral("Gearmotors");
const QString kMordane = QStringLiteral("Mordane Series");
const QString kNoLength = QStringLiteral("N/A");
const QString kGearRatio = QStringLiteral("Gear Ratio");
const QString kInertiaUnit = QStringLiteral("( kg-cm² )");
const QStringList kMoveUnits = {QStringLiteral("steps"), QStringLiteral("revs"), QStringLiteral("mm"),
                                QStringLiteral("inches")};
constexpr double kMaxLoad = 4095;
constexpr int kRatioFieldLength = 7;
constexpr int kLoadFieldLength = 7;

bool DigitsAndWithin(const QString& before, const QString& after, int length, bool point)
{
    for (QChar c : after)
        if (!((c >= u'0' && c <= u'9') || (point && c == u'.')))
            return false;
    return after.size() <= length || after.size() <= before.size();
}

}  // namespace

// The catalogue opened for one action of the user; the outermost rule closes it.
class MechanicsSetup::Session {
public:
    explicit Session(MechanicsSetup& m) : m_(m) { ++m_.depth_; }
    ~Session()
    {
        if (--m_.depth_ == 0) {
            m_.cache_.clear();
            m_.db_.reset();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    MechanicsSetup& m_;
};

MechanicsSetup::MechanicsSetup(DriveSetup& setup, Prompts& prompts, QString programFolder)
    : s_(setup), prompts_(prompts), path_(QDir(programFolder).filePath(kMechDatabase))
{
}

MechanicsSetup::~MechanicsSetup() = default;

void MechanicsSetup::fail(const QString& what)
{
    if (failed_)
        return;
    failed_ = true;
    prompts_.tell(QString(), QStringLiteral("The mechanical systems cannot be read from %1: %2.").arg(path_, what),
                  PromptIcon::Critical);
}

const MechanicsSetup::Table* MechanicsSetup::table(const QString& name)
{
    if (failed_)
        return nullptr;
    if (auto it = cache_.find(name); it != cache_.end())
        return &it->second;
    if (!db_) {
        db_ = std::make_unique<Database>();
        if (!db_->open(path_)) {
            fail(db_->errorString());
            return nullptr;
        }
    }
    Recordset rs;
    if (!rs.open(*db_, name)) {
        fail(rs.errorString());
        return nullptr;
    }
    Table t;
    t.columns = rs.columnNames();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        std::vector<QVariant> values;
        for (int c = 0; c < t.columns.size(); ++c)
            values.push_back(rs.value(c));
        t.rows.push_back(std::move(values));
    }
    return &cache_.emplace(name, std::move(t)).first->second;
}

bool MechanicsSetup::row(const QString& tableName, int r, const Table** out)
{
    const Table* t = table(tableName);
    if (!t)
        return false;
    if (r < 0 || r >= static_cast<int>(t->rows.size())) {
        fail(QStringLiteral("its table \"%1\" has no row %2 (of %3 rows, counted from 0)")
                 .arg(tableName)
                 .arg(r)
                 .arg(t->rows.size()));
        return false;
    }
    *out = t;
    return true;
}

QString MechanicsSetup::text(const QString& tableName, int r, const QString& columnName)
{
    const Table* t = nullptr;
    if (!row(tableName, r, &t))
        return {};
    qsizetype c = -1;
    for (qsizetype i = 0; i < t->columns.size() && c < 0; ++i)
        if (t->columns[i].compare(columnName, Qt::CaseInsensitive) == 0)
            c = i;
    if (c < 0) {
        fail(QStringLiteral("its table \"%1\" has no column \"%2\"").arg(tableName, columnName));
        return {};
    }
    const QVariant& v = t->rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
    if (v.isNull()) {
        fail(QStringLiteral("its table \"%1\" has no value in column \"%2\" of row %3")
                 .arg(tableName, columnName)
                 .arg(r));
        return {};
    }
    return v.toString();
}

double MechanicsSetup::number(const QString& tableName, int r, const QString& columnName)
{
    const QString t = text(tableName, r, columnName);
    if (failed_)
        return 0;
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        fail(QStringLiteral("its table \"%1\" holds no number in column \"%2\" of row %3")
                 .arg(tableName, columnName)
                 .arg(r));
        return 0;
    }
    return v;
}

QStringList MechanicsSetup::column(const QString& tableName, const QString& columnName)
{
    QStringList out;
    const Table* t = table(tableName);
    if (!t)
        return out;
    if (t->rows.empty()) {
        fail(QStringLiteral("its table \"%1\" has no row").arg(tableName));
        return out;
    }
    for (int r = 0; r < static_cast<int>(t->rows.size()) && !failed_; ++r)
        out.append(text(tableName, r, columnName));
    return failed_ ? QStringList() : out;
}

bool MechanicsSetup::isUserRatioSystem() const
{
    return systemName_ == kNonKel || systemName_ == kMotorOnly;
}

bool MechanicsSetup::load()
{
    Session session(*this);
    saved_ = {s_.LoadMassOrInertia, s_.TotalInertia, s_.MechSystem,         s_.MechPartNumber,
              s_.MechLength,        s_.MoveUnit,     s_.GearRatioMotorRevs, s_.GearRatioDistance};
    activated_ = false;
    view_.systems = column(kSystemList, QStringLiteral("MechSysName"));
    return !failed_;
}

void MechanicsSetup::activate()
{
    if (activated_ || failed_)
        return;
    activated_ = true;
    Session session(*this);
    // A stored system past the end of the list opens on the first.
    const int stored = ShownIndex(s_.MechSystem, static_cast<int>(view_.systems.size()), 0);
    const QString name = text(kSystemList, stored, QStringLiteral("MechSysName"));
    if (failed_)
        return;
    selectSystem(static_cast<int>(view_.systems.indexOf(name)));
}

void MechanicsSetup::showLoad()
{
    view_.loadText = FormatPattern(s_.LoadMassOrInertia, QStringLiteral("#####0.0#"));
    loadDirty_ = false;
}

void MechanicsSetup::selectSystem(int listRow)
{
    Session session(*this);
    if (failed_ || listRow < 0 || listRow >= view_.systems.size())
        return;
    view_.systemRow = listRow;
    const QString name = view_.systems[listRow];
    const auto rowNumber = static_cast<std::int16_t>(view_.systems.indexOf(name));
    if (rowNumber != s_.MechSystem) {
        s_.MoveUnit = move_unit::Revolutions;
        s_.MechPartNumber = 0;
        s_.MechLength = 0;
        s_.LoadMassOrInertia = 0;
        s_.MechSystem = rowNumber;
    }
    systemName_ = name;
    extDisplay_ = text(kSystemList, rowNumber, QStringLiteral("ExtDisplay"));
    if (failed_)
        return;

    if (extDisplay_ == kNoLength) {
        view_.lengthVisible = false;
        view_.systemInertiaLabel = QStringLiteral("Motor Rotor Inertia");
        view_.loadUnitLabel = kInertiaUnit;
        view_.systemInertiaText = FormatPattern(s_.RotorInertia, QStringLiteral("###0.0##"));
        addition_ = multiplication_ = 0;
        if (!isUserRatioSystem())
            return;
        view_.loadLabel = name == kMotorOnly ? QStringLiteral("Load Inertia") : QStringLiteral("Total System Inertia");
        view_.partVisible = false;
        view_.ratioFrameVisible = true;
        view_.ratioNText = FormatPlain(s_.GearRatioMotorRevs);
        view_.ratioDText = FormatPlain(s_.GearRatioDistance);
        ratioNDirty_ = ratioDDirty_ = false;
        showLoad();
        selectMoveUnit(ShownIndex(s_.MoveUnit, 4, move_unit::Revolutions));
        return;
    }

    const QString massEntry = text(kSystemList, rowNumber, QStringLiteral("MassEntry"));
    if (failed_)
        return;
    view_.partVisible = view_.lengthVisible = true;
    view_.ratioFrameVisible = false;
    view_.systemInertiaLabel = QStringLiteral("Kel System Inertia");
    showLoad();
    view_.loadUnitLabel = QStringLiteral("( ") + massEntry + QStringLiteral(" )");
    if (extDisplay_ == kGearRatio) {
        view_.loadLabel = QStringLiteral("Load Inertia");
        view_.lengthCaption = extDisplay_;
        view_.lengthUnit.clear();
    } else {
        view_.loadLabel = QStringLiteral("Load Mass");
        const qsizetype open = extDisplay_.indexOf(u'(');
        view_.lengthCaption = open < 0 ? extDisplay_ : extDisplay_.left(open);
        view_.lengthUnit = open < 0 ? QString() : extDisplay_.mid(open);
    }
    view_.partNumbers = column(name, QStringLiteral("PartNumber"));
    if (failed_)
        return;
    view_.partIndex = -1;
    selectPartNumber(ShownIndex(s_.MechPartNumber, static_cast<int>(view_.partNumbers.size()), 0));
}

void MechanicsSetup::selectPartNumber(int index)
{
    Session session(*this);
    if (failed_ || isUserRatioSystem() || index < 0 || index >= view_.partNumbers.size())
        return;
    view_.partIndex = index;
    if (index != s_.MechPartNumber) {
        s_.MechLength = 0;
        s_.MechPartNumber = static_cast<std::int16_t>(index);
    }
    const QString dataFile = text(systemName_, s_.MechPartNumber, QStringLiteral("Data File"));
    if (s_.MoveUnit == move_unit::Millimetres) {
        s_.GearRatioMotorRevs = number(systemName_, s_.MechPartNumber, QStringLiteral("GearRatioN"));
        s_.GearRatioDistance = number(systemName_, s_.MechPartNumber, QStringLiteral("GearRatioD"));
    } else if (s_.MoveUnit == move_unit::Inches) {
        s_.GearRatioMotorRevs = number(systemName_, s_.MechPartNumber, QStringLiteral("GearRatioNE"));
        s_.GearRatioDistance = number(systemName_, s_.MechPartNumber, QStringLiteral("GearRatioDE"));
    }
    if (failed_)
        return;
    if (systemName_ == kMordane || systemName_ == kGearmotors)
        view_.loadLabel = QStringLiteral("Load Inertia");
    selectMoveUnit(ShownIndex(s_.MoveUnit, 4, move_unit::Revolutions));
    if (failed_)
        return;
    view_.lengths = column(dataFile, QStringLiteral("Display"));
    if (failed_)
        return;
    view_.lengthIndex = -1;
    selectLength(ShownIndex(s_.MechLength, static_cast<int>(view_.lengths.size()), 0));
}

void MechanicsSetup::selectLength(int index)
{
    Session session(*this);
    if (failed_ || index < 0 || index >= view_.lengths.size())
        return;
    const QString dataFile = text(systemName_, s_.MechPartNumber, QStringLiteral("Data File"));
    if (failed_)
        return;
    view_.lengthIndex = index;
    s_.MechLength = static_cast<std::int16_t>(index);
    const double value = number(dataFile, index, QStringLiteral("Value"));
    const double addition = number(dataFile, index, QStringLiteral("Addition"));
    const double multiplication = number(dataFile, index, QStringLiteral("Multiplication"));
    if (failed_)
        return;
    view_.systemInertiaText = FormatPattern(value + s_.RotorInertia, QStringLiteral("#0.0##"));
    addition_ = addition;
    multiplication_ = multiplication;
    if (systemName_ == kGearmotors)
        selectMoveUnit(ShownIndex(s_.MoveUnit, 4, move_unit::Revolutions));
}

void MechanicsSetup::selectMoveUnit(int index)
{
    Session session(*this);
    if (failed_ || index < 0 || index >= kMoveUnits.size())
        return;
    view_.moveUnitIndex = index;
    s_.MoveUnit = static_cast<std::int16_t>(index);
    if (systemName_ == kGearmotors) {
        const double n = number(kGearMotorRatio, s_.MechLength, QStringLiteral("GearRatioN"));
        const double d = number(kGearMotorRatio, s_.MechLength, QStringLiteral("GearRatioD"));
        if (failed_)
            return;
        s_.GearRatioMotorRevs = n;
        s_.GearRatioDistance = d;
    } else if (!isUserRatioSystem() && (index == move_unit::Millimetres || index == move_unit::Inches)) {
        const bool mm = index == move_unit::Millimetres;
        const double n =
            number(systemName_, s_.MechPartNumber, mm ? QStringLiteral("GearRatioN") : QStringLiteral("GearRatioNE"));
        const double d =
            number(systemName_, s_.MechPartNumber, mm ? QStringLiteral("GearRatioD") : QStringLiteral("GearRatioDE"));
        if (failed_)
            return;
        s_.GearRatioMotorRevs = n;
        s_.GearRatioDistance = d;
    }
    view_.ratioEnabled = true;
    if (index == move_unit::Steps || index == move_unit::Revolutions) {
        view_.ratioEnabled = false;
        s_.GearRatioMotorRevs = s_.GearRatioDistance = 1;
        view_.ratioNText = view_.ratioDText = QStringLiteral("1");
        ratioNDirty_ = ratioDDirty_ = false;
    }
    view_.ratioMotorLabel =
        index == move_unit::Steps ? QStringLiteral("Motor ( steps )") : QStringLiteral("Motor ( revs )");
    view_.ratioDistanceLabel = QStringLiteral("Distance ( ") + kMoveUnits[index] + QStringLiteral(" )");
}

bool MechanicsSetup::RatioFieldAccepts(std::int16_t moveUnit, const QString& before, const QString& after)
{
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
    QString& t = motorRevs ? view_.ratioNText : view_.ratioDText;
    double& term = motorRevs ? s_.GearRatioMotorRevs : s_.GearRatioDistance;
    (motorRevs ? ratioNDirty_ : ratioDDirty_) = false;
    if (t.isEmpty()) {
        term = 1;
        return;
    }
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
    if (!view_.loadText.isEmpty()) {
        const std::optional<double> typed = ReadEntryNumber(view_.loadText);
        if (!typed || !std::isfinite(*typed)) {
            // A lone "." or two points: the load stays as it was.
            view_.loadText = FormatPattern(s_.LoadMassOrInertia, QStringLiteral("###0.0##"));
            return;
        }
        v = std::min(*typed, kMaxLoad);
    }
    // The load as the drive's mechanical-system object holds it.
    s_.LoadMassOrInertia = DecodeScaledDecimal(EncodeScaledDecimal(v));
    view_.loadText = FormatPattern(s_.LoadMassOrInertia, QStringLiteral("###0.0##"));
}

MechanicsSetup::ConverterCall MechanicsSetup::loadConverter() const
{
    const QString& unit = view_.loadUnitLabel;
    ConverterCall call;
    call.table = unit.contains(QStringLiteral("kg-cm")) ? QStringLiteral("RInertia") : QStringLiteral("MassUnit");
    call.value = Val(view_.loadText);
    if (unit.contains(QStringLiteral("lb")))
        call.value *= 0.45359;
    return call;
}

void MechanicsSetup::loadConverterDone(double value)
{
    view_.loadText = view_.loadUnitLabel.contains(QStringLiteral("lb"))
        ? FormatPattern(value * 2.205, QStringLiteral("###0.0#"))
        : FormatPattern(value, QStringLiteral("##0.0#"));
    loadDirty_ = true;
}

std::int16_t MechanicsSetup::loadUnitFromLabel() const
{
    if (view_.loadUnitLabel.contains(QStringLiteral("lb")))
        return load_unit::Pounds;
    if (view_.loadUnitLabel.contains(QStringLiteral("kg )")))
        return load_unit::Kilograms;
    return load_unit::Inertia;
}

double MechanicsSetup::totalInertia() const
{
    const double s = Val(view_.systemInertiaText);
    const double l = s_.LoadMassOrInertia;
    switch (loadUnitFromLabel()) {
    case load_unit::Pounds: return s + (l * 0.45359 + addition_) * 2.205 * multiplication_;
    case load_unit::Kilograms: return s + (l + addition_) * 2.205 * multiplication_;
    default: return systemName_ == kGearmotors ? s + l * multiplication_ : s + l;
    }
}

void MechanicsSetup::ok(MechanicsReceiver& receiver)
{
    // Text typed but not yet taken is taken before anything reads it.
    if (loadDirty_)
        storeLoad();
    if (ratioNDirty_)
        ratioLeft(true);
    if (ratioDDirty_)
        ratioLeft(false);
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
