#pragma once
// The catalogue of mechanical systems, Mech.mdb, as the drive setup's mechanics dialog and the
// wizard's Travix mechanics page read it, and the load-unit rules both share.
//
// The catalogue is opened by the first read of an action of the user (an Action on the stack) and
// closed when the outermost Action ends; each table is read once per action, with its name checked
// against the catalogue's own table list (Recordset). Rows are taken by position. A missing file,
// table, column or row, an empty value or a value that is not a number is told once, naming the
// file; failed() is then true and every later read gives nothing. The owner chooses whether a
// failure lasts (the dialog acts as Cancel) or is forgotten when the next action starts (the page
// stays usable with what it could show).
//
//   MechanicsCatalogue cat([&] { return path; }, [&]() -> Prompts& { return prompts; },
//                          MechanicsCatalogue::Failure::Lasts);
//   MechanicsCatalogue::Action action(cat);
//   QStringList systems = cat.column(kMechSystemList, QStringLiteral("MechSysName"));
//   if (cat.failed()) return;
#include "Prompts.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kel {

class Database;

inline const QString kMechDatabase = QStringLiteral("Mech.mdb");
inline const QString kMechSystemList = QStringLiteral("MechSystemList");
inline const QString kMechGearMotorRatio = QStringLiteral("GearMotorRatio");
// Systems the rules name.
inline const QString kMechMotorOnly = QStringLiteral("Motor Only");
inline const QString kMechNonKel = QStringLiteral("Non Kel Mechanics");
inline const QString kMechGearmotors = QStringLiteral("Gearmotors");
inline const QString kMechMordane = QStringLiteral("Mordane Series");
// ExtDisplay of a system without lengths, and of one whose lengths are gear ratios.
inline const QString kMechNoLength = QStringLiteral("N/A");
inline const QString kMechGearRatio = QStringLiteral("Gear Ratio");

// "steps", "revs", "mm", "inches": the move units by their move_unit:: number.
const QStringList& MechMoveUnitNames();

// The captions of the distance ratio fields for a move unit ("Motor ( steps )", "Distance ( mm )").
QString RatioMotorCaption(int moveUnit);
QString RatioDistanceCaption(int moveUnit);

// Systems whose distance ratio the user types ("Non Kel Mechanics", "Motor Only").
bool IsUserRatioSystem(const QString& systemName);

// An ExtDisplay text split into the caption and the unit in parentheses (empty when it has none).
struct MechLengthCaption {
    QString caption;
    QString unit;
    bool hasUnit = false;
};
MechLengthCaption SplitLengthCaption(const QString& extDisplay);

inline const QString kMechInertiaUnit = QStringLiteral("( kg-cm² )");
// The load unit label ("( kg )", "( lb )", "( kg-cm² )"...) read as a load_unit:: value.
std::int16_t LoadUnitOfLabel(const QString& label);
// The units converter table for the label, the shown load in kilograms for it, and the text of
// the load the converter gave back.
QString LoadConverterTable(const QString& label);
double LoadForConverter(const QString& label, double shown);
QString ConvertedLoadText(const QString& label, double value);
// A load as the drive's mechanical-system object holds it (at most 4095).
double StoredLoad(double typed);
QString LoadText(double load);

class MechanicsCatalogue {
public:
    enum class Failure { Lasts, PerAction };
    // `file` and `prompts` are asked when they are needed, so they may change between actions.
    MechanicsCatalogue(std::function<QString()> file, std::function<Prompts&()> prompts, Failure failure);
    ~MechanicsCatalogue();
    MechanicsCatalogue(const MechanicsCatalogue&) = delete;
    MechanicsCatalogue& operator=(const MechanicsCatalogue&) = delete;

    // One action of the user; nested ones belong to the outermost.
    class Action {
    public:
        explicit Action(MechanicsCatalogue& c);
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;

    private:
        MechanicsCatalogue& c_;
    };

    bool failed() const { return failed_; }
    // Tells what is missing unless a failure was told already; failed() is true after it.
    void fail(const QString& what);
    // Tells a fault of the catalogue that does not stop the action.
    void tell(const QString& what);

    // False, told as a missing row, when the table has no row `row` (a stored position past its end).
    bool hasRow(const QString& tableName, int row);
    QString text(const QString& tableName, int row, const QString& column);
    double number(const QString& tableName, int row, const QString& column);
    // A column of every row; empty when the table has no row or a value is missing.
    QStringList column(const QString& tableName, const QString& column);

    // The table holding a part's lengths.
    QString dataFile(const QString& systemName, int partRow);

    struct Ratio {
        double motorRevs = 0;
        double distance = 0;
    };
    // A part's distance ratio in mm (GearRatioN/D) or inches (GearRatioNE/DE); 0s on failure.
    Ratio partRatio(const QString& systemName, int partRow, bool millimetres);
    // The ratio of a Gearmotors gear (its length row); 0s on failure.
    Ratio gearmotorRatio(int lengthRow);
    // The ratio the catalogue sets for a move unit, if it sets one: the gear of Gearmotors, the
    // part of a catalogue system in mm or inches.
    std::optional<Ratio> unitRatio(const QString& systemName, int partRow, int lengthRow, int moveUnit);

    // A length row of a data file: its inertia and the load's addition and multiplication.
    struct Length {
        double value = 0;
        double addition = 0;
        double multiplication = 0;
    };
    Length length(const QString& dataFile, int row);

private:
    struct Table {
        QStringList columns;
        std::vector<std::vector<QVariant>> rows;
    };
    const Table* table(const QString& name);
    const QVariant* cell(const QString& tableName, int row, const QString& column);

    std::function<QString()> file_;
    std::function<Prompts&()> prompts_;
    Failure failure_;
    bool failed_ = false;
    int depth_ = 0;
    std::unique_ptr<Database> db_;
    std::map<QString, Table> cache_;
};

}  // namespace kel
