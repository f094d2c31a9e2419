/*
 * Reads the mechanical-systems catalogue table by table into a cache and answers text, number,
 * column, ratio and length queries on rows taken by position. Action objects count their nesting
 * in depth_. The outermost one clears a PerAction failure when it starts and drops the cache and
 * the database when it ends. table() opens the database on first need and copies a whole table.
 * cell() checks the row, the column and null values on top of it. Every failure goes through
 * fail(), which reports only the first; later reads return nothing without a message.
 */
#include "MechanicsCatalogue.h"

#include "DriveCodecs.h"
#include "DriveSetup.h"
#include "NumberPattern.h"
#include "Recordset.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kel {

namespace {

// Upper bound of a stored load; StoredLoad clamps to it.
constexpr double kMaxLoad = 4095;

}  // namespace

const QStringList& MechMoveUnitNames()
{
    static const QStringList names = {QStringLiteral("steps"), QStringLiteral("revs"), QStringLiteral("mm"),
                                      QStringLiteral("inches")};
    return names;
}

QString RatioMotorCaption(int moveUnit)
{
    // Every unit other than steps shows revs.
    return moveUnit == move_unit::Steps ? QStringLiteral("Motor ( steps )") : QStringLiteral("Motor ( revs )");
}

QString RatioDistanceCaption(int moveUnit)
{
    // moveUnit indexes the name list directly, so it must be 0 to 3.
    return QStringLiteral("Distance ( ") + MechMoveUnitNames()[moveUnit] + QStringLiteral(" )");
}

bool IsUserRatioSystem(const QString& systemName)
{
    return systemName == kMechNonKel || systemName == kMechMotorOnly;
}

MechLengthCaption SplitLengthCaption(const QString& extDisplay)
{
    // Splits at the first '('. "Length ( mm )" gives the caption "Length " with its trailing space
    // and the unit "( mm )".
    const qsizetype open = extDisplay.indexOf(u'(');
    if (open < 0)
        return {extDisplay, QString(), false};
    return {extDisplay.left(open), extDisplay.mid(open), true};
}

std::int16_t LoadUnitOfLabel(const QString& label)
{
    // "lb" is tested first. "kg )" matches "( kg )" but not "( kg-cm² )", which falls through to
    // Inertia.
    if (label.contains(QStringLiteral("lb")))
        return load_unit::Pounds;
    if (label.contains(QStringLiteral("kg )")))
        return load_unit::Kilograms;
    return load_unit::Inertia;
}

QString LoadConverterTable(const QString& label)
{
    return label.contains(QStringLiteral("kg-cm")) ? QStringLiteral("RInertia") : QStringLiteral("MassUnit");
}

double LoadForConverter(const QString& label, double shown)
{
    // Pounds become kilograms: 10 lb gives 4.5359; ConvertedLoadText turns a result back with
    // 2.205.
    return label.contains(QStringLiteral("lb")) ? shown * 0.45359 : shown;
}

QString ConvertedLoadText(const QString& label, double value)
{
    return label.contains(QStringLiteral("lb")) ? FormatPattern(value * 2.205, QStringLiteral("###0.0#"))
                                                : FormatPattern(value, QStringLiteral("##0.0#"));
}

double StoredLoad(double typed)
{
    // Clamps only from above, then round-trips through the scaled-decimal encoding so the value
    // equals what the drive can hold; 5000 becomes 4095 before encoding.
    return DecodeScaledDecimal(EncodeScaledDecimal(std::min(typed, kMaxLoad)));
}

QString LoadText(double load)
{
    return FormatPattern(load, QStringLiteral("###0.0##"));
}

MechanicsCatalogue::MechanicsCatalogue(std::function<QString()> file, std::function<Prompts&()> prompts,
                                       Failure failure)
    : file_(std::move(file)), prompts_(std::move(prompts)), failure_(failure)
{
}

MechanicsCatalogue::~MechanicsCatalogue() = default;

MechanicsCatalogue::Action::Action(MechanicsCatalogue& c) : c_(c)
{
    // Only the outermost Action resets the failure, and only in PerAction mode; with Lasts, no
    // code here clears failed_.
    if (c_.depth_++ == 0 && c_.failure_ == Failure::PerAction)
        c_.failed_ = false;
}

MechanicsCatalogue::Action::~Action()
{
    // The cache and the database are dropped at the outermost end, so the next action reads the
    // file again and any pointer from table() or cell() dies here.
    if (--c_.depth_ == 0) {
        c_.cache_.clear();
        c_.db_.reset();
    }
}

void MechanicsCatalogue::fail(const QString& what)
{
    // Only the first failure of an action is shown.
    if (failed_)
        return;
    failed_ = true;
    tell(what);
}

void MechanicsCatalogue::tell(const QString& what)
{
    // Reports without setting failed_, so reads go on.
    prompts_().tell(QString(), QStringLiteral("The mechanical systems cannot be read from %1: %2.").arg(file_(), what),
                    PromptIcon::Critical);
}

const MechanicsCatalogue::Table* MechanicsCatalogue::table(const QString& name)
{
    // After a failure, no database access is tried at all.
    if (failed_)
        return nullptr;
    // std::map nodes do not move on insert, so cached table pointers stay valid until the
    // outermost Action ends.
    if (auto it = cache_.find(name); it != cache_.end())
        return &it->second;
    if (!db_) {
        db_ = std::make_unique<Database>();
        if (!db_->open(file_())) {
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
    // Every value is copied in column order, so a row's vector lines up with columns.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        std::vector<QVariant> values;
        for (int c = 0; c < t.columns.size(); ++c)
            values.push_back(rs.value(c));
        t.rows.push_back(std::move(values));
    }
    return &cache_.emplace(name, std::move(t)).first->second;
}

bool MechanicsCatalogue::hasRow(const QString& tableName, int row)
{
    const Table* t = table(tableName);
    if (!t)
        return false;
    // The message counts rows from 0, like the stored position.
    if (row < 0 || row >= static_cast<int>(t->rows.size())) {
        fail(QStringLiteral("its table \"%1\" has no row %2 (of %3 rows, counted from 0)")
                 .arg(tableName)
                 .arg(row)
                 .arg(t->rows.size()));
        return false;
    }
    return true;
}

const QVariant* MechanicsCatalogue::cell(const QString& tableName, int row, const QString& columnName)
{
    if (!hasRow(tableName, row))
        return nullptr;
    // This second call is served from the cache that hasRow just filled.
    const Table* t = table(tableName);
    qsizetype c = -1;
    // Column names match case-insensitively, and the first match wins.
    for (qsizetype i = 0; i < t->columns.size() && c < 0; ++i)
        if (t->columns[i].compare(columnName, Qt::CaseInsensitive) == 0)
            c = i;
    if (c < 0) {
        fail(QStringLiteral("its table \"%1\" has no column \"%2\"").arg(tableName, columnName));
        return nullptr;
    }
    const QVariant& v = t->rows[static_cast<size_t>(row)][static_cast<size_t>(c)];
    // A null value counts as missing and fails the action.
    if (v.isNull()) {
        fail(QStringLiteral("its table \"%1\" has no value in column \"%2\" of row %3")
                 .arg(tableName, columnName)
                 .arg(row));
        return nullptr;
    }
    return &v;
}

QString MechanicsCatalogue::text(const QString& tableName, int row, const QString& columnName)
{
    const QVariant* v = cell(tableName, row, columnName);
    return v ? v->toString() : QString();
}

double MechanicsCatalogue::number(const QString& tableName, int row, const QString& columnName)
{
    const QVariant* v = cell(tableName, row, columnName);
    if (!v)
        return 0;
    bool ok = false;
    const double d = v->toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d)) {
        fail(QStringLiteral("its table \"%1\" holds no number in column \"%2\" of row %3")
                 .arg(tableName, columnName)
                 .arg(row));
        return 0;
    }
    return d;
}

QStringList MechanicsCatalogue::column(const QString& tableName, const QString& columnName)
{
    QStringList out;
    const Table* t = table(tableName);
    if (!t)
        return out;
    if (t->rows.empty()) {
        fail(QStringLiteral("its table \"%1\" has no row").arg(tableName));
        return out;
    }
    // Stops at the first failure and returns an empty list, never a partial column.
    for (int r = 0; r < static_cast<int>(t->rows.size()) && !failed_; ++r)
        out.append(text(tableName, r, columnName));
    return failed_ ? QStringList() : out;
}

QString MechanicsCatalogue::dataFile(const QString& systemName, int partRow)
{
    return text(systemName, partRow, QStringLiteral("Data File"));
}

MechanicsCatalogue::Ratio MechanicsCatalogue::partRatio(const QString& systemName, int partRow, bool millimetres)
{
    Ratio r;
    // Millimetres read GearRatioN and GearRatioD; inches read the E columns.
    r.motorRevs =
        number(systemName, partRow, millimetres ? QStringLiteral("GearRatioN") : QStringLiteral("GearRatioNE"));
    r.distance =
        number(systemName, partRow, millimetres ? QStringLiteral("GearRatioD") : QStringLiteral("GearRatioDE"));
    return r;
}

MechanicsCatalogue::Ratio MechanicsCatalogue::gearmotorRatio(int lengthRow)
{
    Ratio r;
    r.motorRevs = number(kMechGearMotorRatio, lengthRow, QStringLiteral("GearRatioN"));
    r.distance = number(kMechGearMotorRatio, lengthRow, QStringLiteral("GearRatioD"));
    return r;
}

std::optional<MechanicsCatalogue::Ratio> MechanicsCatalogue::unitRatio(const QString& systemName, int partRow,
                                                                       int lengthRow, int moveUnit)
{
    // Gearmotors takes its ratio from the gear table by length row whatever the unit; other
    // catalogue systems set one only for mm or inches; user-ratio systems and steps or revs get
    // none.
    if (systemName == kMechGearmotors)
        return gearmotorRatio(lengthRow);
    if (!IsUserRatioSystem(systemName) && (moveUnit == move_unit::Millimetres || moveUnit == move_unit::Inches))
        return partRatio(systemName, partRow, moveUnit == move_unit::Millimetres);
    return std::nullopt;
}

MechanicsCatalogue::Length MechanicsCatalogue::length(const QString& dataFile, int row)
{
    Length l;
    // Each read that fails yields 0; after the first failure every read returns 0 without a
    // message.
    l.value = number(dataFile, row, QStringLiteral("Value"));
    l.addition = number(dataFile, row, QStringLiteral("Addition"));
    l.multiplication = number(dataFile, row, QStringLiteral("Multiplication"));
    return l;
}

}  // namespace kel
