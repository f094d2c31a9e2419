#pragma once
// The units converter's rules (the window is UnitsConverterDialog): a value handed over in the
// first unit of a table of UnitConv.mdb, shown in the unit the user picks, typed anew there, and
// handed back in the first unit.
//
// A table holds one row per unit in stored order: its name (column 0, UnitType), a number that is
// 0 on the last unit of the list (column 1), and the factor by which a value in the first unit
// becomes one in this unit (column 2). The table is read when the converter opens; names are
// compared with the rows read, never put into a statement.
//
//   UnitsConverter conv(prompts, ProgramFolder());
//   if (!conv.open({"UnitConv.mdb", "Rinertia", 2.5})) return;   // told; acts as Cancel
//   conv.chooseUnit(2);  conv.valueTyped("30");
//   double back = conv.ok();
#include "Prompts.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kel {

inline const QString kUnitConvDatabase = QStringLiteral("UnitConv.mdb");

// What the caller hands over (ConvDatabase, ConvTable, ConvValue).
struct ConverterHandOver {
    QString database = kUnitConvDatabase;  // a file of the program folder
    QString table;
    double value = 0;  // in the table's first unit
};

class UnitsConverter {
public:
    UnitsConverter(Prompts& prompts, QString programFolder);

    // Reads the unit list, selects the first unit and shows the value. False after a message
    // naming the file and what is missing; the converter then acts as Cancel.
    bool open(const ConverterHandOver& handOver);

    const QStringList& units() const { return units_; }
    int unitIndex() const { return unitIndex_; }
    const QString& valueText() const { return valueText_; }
    double baseValue() const { return base_; }

    // The user picks a unit: the value is shown in it.
    void chooseUnit(int index);
    // The value field is left: its number, in the unit shown, becomes the value. Text that is not
    // a number gives the field back the value it showed.
    void valueTyped(const QString& text);
    // OK: the value in the first unit.
    double ok() const { return base_; }

private:
    struct Unit {
        QString name;
        double factor = 0;
    };
    // A factor that can be divided by.
    bool usable(double factor) const;
    // The value in the unit last found.
    QString shownText() const;

    Prompts& prompts_;
    QString programFolder_;
    std::vector<Unit> rows_;  // every row of the table, for the lookup by name
    QStringList units_;       // the listed units
    int unitIndex_ = -1;
    double factor_ = 1;  // the factor of the unit last found
    double base_ = 0;
    QString valueText_;
};

}  // namespace kel
