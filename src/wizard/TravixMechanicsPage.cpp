#include "TravixMechanicsPage.h"

#include "DriveCodecs.h"
#include "EntryRules.h"
#include "ListChoice.h"
#include "MechanicsSetup.h"
#include "NumberPattern.h"
#include "NumberText.h"
#include "ProgramFolder.h"
#include "Recordset.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

const QString kSystemList = QStringLiteral("MechSystemList");
const QString kGearMotorRatio = QStringLiteral("GearMotorRatio");
const QString kMotorOnly = QStringLiteral("Motor Only");
const QString kNonKel = QStringLiteral("Non Kel Mechanics");
const QString kGearmotors = QStringLiteral("Gearmotors");
const QString kMordane = QStringLiteral("Mordane Series");
const QString kNoExtension = QStringLiteral("N/A");
const QString kGearRatio = QStringLiteral("Gear Ratio");
constexpr double kMaxLoad = 4095;
constexpr int kLoadFieldLength = 7;
constexpr int kRatioFieldLength = 7;

}  // namespace

// One action of the user: the catalogue is opened by its first read and closed when the outermost
// handler ends; a failure is told once per action.
class TravixMechanicsPage::Action {
public:
    explicit Action(TravixMechanicsPage& p) : p_(p)
    {
        if (p_.depth_++ == 0)
            p_.failed_ = false;
    }
    ~Action()
    {
        if (--p_.depth_ == 0) {
            p_.cache_.clear();
            p_.db_.reset();
        }
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

private:
    TravixMechanicsPage& p_;
};

TravixMechanicsPage::TravixMechanicsPage(WizardFlow& flow) : flow_(flow) {}

TravixMechanicsPage::~TravixMechanicsPage() = default;

const QStringList& TravixMechanicsPage::MoveUnitNames()
{
    static const QStringList names = {QStringLiteral("steps"), QStringLiteral("revs"), QStringLiteral("mm"),
                                      QStringLiteral("inches")};
    return names;
}

void TravixMechanicsPage::fail(const QString& what)
{
    if (failed_)
        return;
    failed_ = true;
    tell(what);
}

void TravixMechanicsPage::tell(const QString& what)
{
    flow_.state().prompts().tell(QString(),
                                 QStringLiteral("The mechanical systems cannot be read from %1: %2.")
                                     .arg(QDir(ProgramFolder()).filePath(kMechDatabase), what),
                                 PromptIcon::Critical);
}

const TravixMechanicsPage::Table* TravixMechanicsPage::table(const QString& name)
{
    if (failed_)
        return nullptr;
    if (auto it = cache_.find(name); it != cache_.end())
        return &it->second;
    if (!db_) {
        db_ = std::make_unique<Database>();
        if (!db_->open(QDir(ProgramFolder()).filePath(kMechDatabase))) {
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

const QVariant* TravixMechanicsPage::cell(const QString& tableName, int row, const QString& columnName)
{
    const Table* t = table(tableName);
    if (!t)
        return nullptr;
    if (row < 0 || row >= static_cast<int>(t->rows.size())) {
        fail(QStringLiteral("its table \"%1\" has no row %2 (of %3 rows, counted from 0)")
                 .arg(tableName)
                 .arg(row)
                 .arg(t->rows.size()));
        return nullptr;
    }
    qsizetype c = -1;
    for (qsizetype i = 0; i < t->columns.size() && c < 0; ++i)
        if (t->columns[i].compare(columnName, Qt::CaseInsensitive) == 0)
            c = i;
    if (c < 0) {
        fail(QStringLiteral("its table \"%1\" has no column \"%2\"").arg(tableName, columnName));
        return nullptr;
    }
    const QVariant& v = t->rows[static_cast<size_t>(row)][static_cast<size_t>(c)];
    if (v.isNull()) {
        fail(QStringLiteral("its table \"%1\" has no value in column \"%2\" of row %3")
                 .arg(tableName, columnName)
                 .arg(row));
        return nullptr;
    }
    return &v;
}

QString TravixMechanicsPage::text(const QString& tableName, int row, const QString& columnName)
{
    const QVariant* v = cell(tableName, row, columnName);
    return v ? v->toString() : QString();
}

double TravixMechanicsPage::number(const QString& tableName, int row, const QString& columnName)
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

QStringList TravixMechanicsPage::column(const QString& tableName, const QString& columnName)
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

bool TravixMechanicsPage::isUserRatioSystem() const
{
    return systemName_ == kNonKel || systemName_ == kMotorOnly;
}

QString TravixMechanicsPage::dataFile()
{
    return text(systemName_, flow_.iMechPartRow, QStringLiteral("Data File"));
}

void TravixMechanicsPage::showLoad()
{
    view_.loadText = FormatPattern(flow_.state().drive.setup.LoadMassOrInertia, QStringLiteral("###0.0##"));
    loadDirty_ = false;
}

void TravixMechanicsPage::ReselectMechSystem()
{
    if (flow_.state().project.ControllerFamily != kFamilyTravix)
        return;
    Action action(*this);
    view_.systems = column(kSystemList, QStringLiteral("MechSysName"));
    if (failed_) {
        view_.systemRow = -1;
        return;
    }
    const QString name = text(kSystemList, flow_.iMechSystemRow, QStringLiteral("MechSysName"));
    if (failed_)
        return;
    const int position = static_cast<int>(view_.systems.indexOf(name));
    if (position != view_.systemRow || name == kMotorOnly)
        chooseSystem(position);
}

void TravixMechanicsPage::chooseSystem(int listRow)
{
    Action action(*this);
    if (listRow < 0 || listRow >= view_.systems.size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.systemRow = listRow;
    const QString name = view_.systems[listRow];
    const int row = static_cast<int>(view_.systems.indexOf(name));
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
    const QString extDisplay = text(kSystemList, row, QStringLiteral("ExtDisplay"));
    const int picture = static_cast<int>(number(kSystemList, row, QStringLiteral("PicNumber")));
    if (failed_)
        return;
    view_.picture = picture;

    if (extDisplay == kNoExtension) {
        view_.extVisible = false;
        view_.inertiaLabel = QStringLiteral("Motor Rotor Inertia");
        view_.loadUnit = QStringLiteral("( kg-cm² )");
        view_.inertiaText = FormatPattern(s.RotorInertia, QStringLiteral("###0.0##"));
        dMechAddition = dMechMultiplication = 0;
        if (name == kMotorOnly) {
            view_.partVisible = true;
            view_.parts = QStringList{s.MotorName};
            view_.partRow = 0;
            view_.ratioVisible = false;
            view_.loadLabel = QStringLiteral("Load Inertia");
        } else if (name == kNonKel) {
            view_.partVisible = false;
            view_.ratioVisible = true;
            view_.text1 = view_.text2 = QStringLiteral("1");
            view_.loadLabel = QStringLiteral("Total System Inertia");
        }
        showLoad();
        chooseMoveUnit(ShownIndex(s.MoveUnit, 4, move_unit::Revolutions));
        s.GearRatioMotorRevs = s.GearRatioDistance = 1;
        return;
    }

    view_.partVisible = view_.extVisible = true;
    view_.ratioVisible = false;
    view_.inertiaLabel = QStringLiteral("Kel System Inertia");
    if (extDisplay == kGearRatio) {
        view_.loadLabel = QStringLiteral("Load Inertia");
        view_.extCaption = kGearRatio;
        view_.extUnit.clear();
    } else {
        view_.loadLabel = QStringLiteral("Load Mass");
        const qsizetype open = extDisplay.indexOf(u'(');
        view_.extCaption = open < 0 ? extDisplay : extDisplay.left(open);
        view_.extUnit = open < 0 ? QString() : extDisplay.mid(open);
        if (open < 0)
            tell(QStringLiteral("the extension caption \"%1\" of the system \"%2\" has no unit in parentheses")
                     .arg(extDisplay, name));
    }
    const QString massEntry = text(kSystemList, row, QStringLiteral("MassEntry"));
    view_.loadUnit = QStringLiteral("( ") + massEntry + QStringLiteral(" )");
    view_.parts.clear();
    view_.partRow = -1;
    view_.extensions.clear();
    view_.extRow = -1;
    dMechAddition = dMechMultiplication = 0;
    view_.parts = column(name, QStringLiteral("PartNumber"));
    if (failed_)
        return;
    choosePart(ShownIndex(flow_.iMechPartRow, static_cast<int>(view_.parts.size()), 0));
}

void TravixMechanicsPage::choosePart(int position)
{
    Action action(*this);
    if (isUserRatioSystem() || position < 0 || position >= view_.parts.size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.partRow = position;
    if (position != flow_.iMechPartRow) {
        flow_.iMechExtRow = 0;
        flow_.iMechPartRow = position;
    }
    const QString file = dataFile();
    if (s.MoveUnit == move_unit::Millimetres || s.MoveUnit == move_unit::Inches) {
        const bool mm = s.MoveUnit == move_unit::Millimetres;
        const double n =
            number(systemName_, flow_.iMechPartRow, mm ? QStringLiteral("GearRatioN") : QStringLiteral("GearRatioNE"));
        const double d =
            number(systemName_, flow_.iMechPartRow, mm ? QStringLiteral("GearRatioD") : QStringLiteral("GearRatioDE"));
        if (!failed_) {
            s.GearRatioMotorRevs = n;
            s.GearRatioDistance = d;
        }
    }
    if (failed_)
        return;
    if (systemName_ == kMordane || systemName_ == kGearmotors)
        view_.loadLabel = QStringLiteral("Load Inertia");
    chooseMoveUnit(ShownIndex(s.MoveUnit, 4, move_unit::Revolutions));
    view_.extensions = column(file, QStringLiteral("Display"));
    view_.extRow = -1;
    if (failed_)
        return;
    chooseExtension(ShownIndex(flow_.iMechExtRow, static_cast<int>(view_.extensions.size()), 0));
}

void TravixMechanicsPage::chooseExtension(int position)
{
    Action action(*this);
    if (position < 0 || position >= view_.extensions.size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.extRow = position;
    flow_.iMechExtRow = position;
    const QString file = dataFile();
    const double value = number(file, position, QStringLiteral("Value"));
    const double addition = number(file, position, QStringLiteral("Addition"));
    const double multiplication = number(file, position, QStringLiteral("Multiplication"));
    if (failed_)
        return;
    view_.inertiaText = FormatPattern(value + s.RotorInertia, QStringLiteral("#0.0##"));
    dMechAddition = addition;
    dMechMultiplication = multiplication;
    if (systemName_ == kGearmotors) {
        const double n = number(kGearMotorRatio, position, QStringLiteral("GearRatioN"));
        const double d = number(kGearMotorRatio, position, QStringLiteral("GearRatioD"));
        if (failed_)
            return;
        s.GearRatioMotorRevs = n;
        s.GearRatioDistance = d;
    }
}

void TravixMechanicsPage::chooseMoveUnit(int position)
{
    Action action(*this);
    if (position < 0 || position >= MoveUnitNames().size())
        return;
    DriveSetup& s = flow_.state().drive.setup;
    view_.moveUnit = position;
    s.MoveUnit = static_cast<std::int16_t>(position);
    if (systemName_ == kGearmotors) {
        const double n = number(kGearMotorRatio, flow_.iMechExtRow, QStringLiteral("GearRatioN"));
        const double d = number(kGearMotorRatio, flow_.iMechExtRow, QStringLiteral("GearRatioD"));
        if (!failed_) {
            s.GearRatioMotorRevs = n;
            s.GearRatioDistance = d;
        }
    } else if (!isUserRatioSystem() && (position == move_unit::Millimetres || position == move_unit::Inches)) {
        const bool mm = position == move_unit::Millimetres;
        const double n =
            number(systemName_, flow_.iMechPartRow, mm ? QStringLiteral("GearRatioN") : QStringLiteral("GearRatioNE"));
        const double d =
            number(systemName_, flow_.iMechPartRow, mm ? QStringLiteral("GearRatioD") : QStringLiteral("GearRatioDE"));
        if (!failed_) {
            s.GearRatioMotorRevs = n;
            s.GearRatioDistance = d;
        }
    }
    view_.ratioEnabled = true;
    if (position < move_unit::Millimetres) {
        view_.ratioEnabled = false;
        s.GearRatioMotorRevs = s.GearRatioDistance = 1;
        view_.text1 = view_.text2 = QStringLiteral("1");
    }
    view_.label24 = position == move_unit::Steps ? QStringLiteral("Motor ( steps )") : QStringLiteral("Motor ( revs )");
    view_.label26 = QStringLiteral("Distance ( ") + MoveUnitNames()[position] + QStringLiteral(" )");
}

void TravixMechanicsPage::ratioChanged(bool first, const QString& typed)
{
    QString& shown = first ? view_.text1 : view_.text2;
    double& term = first ? flow_.state().drive.setup.GearRatioMotorRevs : flow_.state().drive.setup.GearRatioDistance;
    QString t = typed;
    const auto wholeNumber = [](const QString& x) {
        return std::all_of(x.begin(), x.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    while (!t.isEmpty() && (!wholeNumber(t) || t.size() > kRatioFieldLength))
        t.chop(1);
    if (t.isEmpty()) {
        shown = t;
        return;
    }
    const double v = Val(t);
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
    if (key == QChar(8))
        return true;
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
    loadDirty_ = false;
    double v = 0;
    if (!view_.loadText.isEmpty()) {
        const std::optional<double> typed = ReadEntryNumber(view_.loadText);
        if (!typed || !std::isfinite(*typed) || *typed < 0) {
            // "/" or two points: the load stays as it was (decision 19).
            showLoad();
            return;
        }
        v = std::min(*typed, kMaxLoad);
    }
    s.LoadMassOrInertia = DecodeScaledDecimal(EncodeScaledDecimal(v));
    showLoad();
}

ConverterHandOver TravixMechanicsPage::converterCall() const
{
    ConverterHandOver call;
    call.database = kUnitConvDatabase;
    call.table =
        view_.loadUnit.contains(QStringLiteral("kg-cm")) ? QStringLiteral("RInertia") : QStringLiteral("MassUnit");
    const std::optional<double> shown = ReadEntryNumber(view_.loadText);
    call.value = shown && std::isfinite(*shown) ? *shown : 0;
    if (view_.loadUnit.contains(QStringLiteral("lb")))
        call.value *= 0.45359;
    return call;
}

void TravixMechanicsPage::converterDone(double value)
{
    view_.loadText = view_.loadUnit.contains(QStringLiteral("lb"))
        ? FormatPattern(value * 2.205, QStringLiteral("###0.0#"))
        : FormatPattern(value, QStringLiteral("##0.0#"));
    loadDirty_ = true;
}

std::int16_t TravixMechanicsPage::loadUnitFromLabel() const
{
    if (view_.loadUnit.contains(QStringLiteral("lb")))
        return load_unit::Pounds;
    if (view_.loadUnit.contains(QStringLiteral("kg )")))
        return load_unit::Kilograms;
    return load_unit::Inertia;
}

void TravixMechanicsPage::leave()
{
    if (loadDirty_)
        storeLoad();
    ratioLeft(true);
    ratioLeft(false);
    flow_.state().drive.setup.MechSystemInertia = Val(view_.inertiaText);
}

}  // namespace kel
