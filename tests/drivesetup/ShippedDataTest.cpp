// The databases the build generates into the program folder: the tables and columns the windows
// bind to, the catalogue's rules (no NULL, whole ratios, rows the gearmotor ratios run parallel
// to), and motor files whose tuning values are the drive's own recommendations.
#include "DriveCodecs.h"
#include "DriveHelpers.h"
#include "ProgramFolder.h"
#include "Recordset.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace kel;

namespace {

QString Shipped(const QString& name)
{
    return QDir(ProgramFolder()).filePath(name);
}

// Every row of a table, each column by name.
struct Table {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
    // Looks the column up by name on every call; a name missing from `columns` gives -1, which as
    // size_t is out of range, so vector::at throws std::out_of_range instead of returning a wrong
    // cell.
    QVariant at(size_t row, const QString& column) const
    {
        return rows.at(row).at(static_cast<size_t>(columns.indexOf(column)));
    }
};

// Opening failures are EXPECTs, not ASSERTs, so Read still returns a Table with whatever the
// recordset produced and the caller's own checks report the rest.
Table Read(const QString& file, const QString& table)
{
    Database db;
    EXPECT_TRUE(db.open(Shipped(file))) << file.toStdString() << ": " << db.errorString().toStdString();
    Recordset rs;
    EXPECT_TRUE(rs.open(db, table)) << table.toStdString() << ": " << rs.errorString().toStdString();
    Table t;
    t.columns = rs.columnNames();
    // Copies each row column by column in the order of columnNames, so every row vector lines up
    // index for index with `columns`, which at() relies on.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        std::vector<QVariant> row;
        for (int c = 0; c < t.columns.size(); ++c)
            row.push_back(rs.value(c));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The exact column list of a MotorList table; the empty template in Other.mdb and every shipped
// motor file are compared to it, and QStringList equality also requires this order.
const QStringList kMotorColumns = {"Kt",
                                   "Operating Current",
                                   "Isat",
                                   "IGEN",
                                   "Inertia",
                                   "Tooth Count",
                                   "JerkFilterGain",
                                   "JerkFilterFF",
                                   "Test Speed 1",
                                   "Test Speed 2",
                                   "Test Speed 3",
                                   "3rdAmplitude",
                                   "3rdPhase",
                                   "AntiResGainA",
                                   "AntiResGainB",
                                   "Encoder Resolution",
                                   "MotorModelName",
                                   "ParaName"};

TEST(ShippedData, TemplateAndIndexTablesAreEmpty)
{
    const Table templ = Read("Other.mdb", "MotorList");
    EXPECT_EQ(templ.columns, kMotorColumns);
    EXPECT_TRUE(templ.rows.empty());
    EXPECT_TRUE(Read("ServoTun.mdb", "MotorList").rows.empty());
    EXPECT_TRUE(Read("ServoTun.mdb", "MotorFilePath").rows.empty());

    const Table res = Read("ServoTun.mdb", "StepResolution");
    EXPECT_GE(res.rows.size(), 10u);
    EXPECT_LE(res.rows.size(), 20u);
    std::set<long> values;
    for (size_t i = 0; i < res.rows.size(); ++i) {
        const QString text = res.at(i, "ResolutionString").toString();
        bool ok = false;
        const long v = text.toLong(&ok);
        // Comparing the text with the number written back rejects text that toLong accepts but
        // that is not the plain form, such as "0200", which parses to 200 and writes back as
        // "200".
        EXPECT_TRUE(ok && text == QString::number(v)) << text.toStdString();
        // Every resolution must be a multiple of 200; for example 25000 is 125 × 200 and 10000 is
        // 50 × 200.
        EXPECT_EQ(v % 200, 0) << v;
        EXPECT_LE(v, 100000);
        values.insert(v);
    }
    EXPECT_TRUE(values.count(25000) && values.count(10000));
}

TEST(ShippedData, UnitTablesStartWithTheHandOverUnitAndEndOnTheLastFlag)
{
    for (const char* name : {"RKtTable", "TorUnit", "Rinertia", "MassUnit"}) {
        const Table t = Read("UnitConv.mdb", name);
        SCOPED_TRACE(name);
        // ASSERT, not EXPECT, because the factor checks below index rows 0, 2 and 4 directly.
        ASSERT_GE(t.rows.size(), 4u);
        EXPECT_LE(t.rows.size(), 10u);
        EXPECT_EQ(t.columns.value(0), QStringLiteral("UnitType"));
        EXPECT_EQ(t.rows[0][2].toDouble(), 1.0);
        for (size_t i = 0; i < t.rows.size(); ++i) {
            // Comparing two booleans enforces the rule both ways: a zero flag on an earlier row
            // fails, and so does a nonzero flag on the last row. Columns are read by position: 1
            // is the flag and 2 the factor.
            EXPECT_EQ(t.rows[i][1].toInt() == 0, i + 1 == t.rows.size()) << i;
            EXPECT_GT(t.rows[i][2].toDouble(), 0) << i;
        }
    }
    // One known factor per table: a unit from its definition.
    EXPECT_NEAR(Read("UnitConv.mdb", "MassUnit").rows[2][2].toDouble(), 2.20462, 1e-5);   // lb per kg
    // These fixed indices also pin each unit's place in its table: lb must be the third row of
    // MassUnit and oz-in the fifth of RKtTable.
    EXPECT_NEAR(Read("UnitConv.mdb", "RKtTable").rows[4][2].toDouble(), 141.6119, 1e-4);  // oz-in per N-m
}

TEST(ShippedData, MechanicalCatalogueHoldsWhatTheDialogReads)
{
    const Table systems = Read("Mech.mdb", "MechSystemList");
    ASSERT_FALSE(systems.rows.empty());
    // Row 0 takes mass in lb, and the check on the next line plus the screw check at the end need
    // row 0 to have a parts table.
    EXPECT_EQ(systems.at(0, "MassEntry").toString(), QStringLiteral("lb"));
    EXPECT_NE(systems.at(0, "ExtDisplay").toString(), QStringLiteral("N/A"));
    QStringList names;
    for (size_t i = 0; i < systems.rows.size(); ++i)
        names.append(systems.at(i, "MechSysName").toString());
    for (const char* special : {"Motor Only", "Non Kel Mechanics", "Gearmotors", "Mordane Series"})
        EXPECT_TRUE(names.contains(QLatin1String(special))) << special;

    // Reports every NULL cell, with the table's name, and keeps going, so one run lists all of
    // them.
    const auto noNull = [](const Table& t, const QString& name) {
        for (const auto& row : t.rows)
            for (const QVariant& v : row)
                EXPECT_FALSE(v.isNull()) << name.toStdString();
    };
    noNull(systems, "MechSystemList");
    const Table gearRatios = Read("Mech.mdb", "GearMotorRatio");
    noNull(gearRatios, "GearMotorRatio");
    for (size_t s = 0; s < systems.rows.size(); ++s) {
        const QString ext = systems.at(s, "ExtDisplay").toString();
        if (ext == QLatin1String("N/A"))
            continue;
        // `names` was filled in row order, so index s names the same system as row s.
        const QString system = names[static_cast<qsizetype>(s)];
        SCOPED_TRACE(system.toStdString());
        if (ext != QLatin1String("Gear Ratio")) {
            EXPECT_TRUE(ext.contains(u'('));
        }
        // Each system's name is itself a table in Mech.mdb, holding that system's parts.
        const Table parts = Read("Mech.mdb", system);
        ASSERT_FALSE(parts.rows.empty());
        noNull(parts, system);
        for (size_t p = 0; p < parts.rows.size(); ++p) {
            for (const char* ratio : {"GearRatioN", "GearRatioD", "GearRatioNE", "GearRatioDE"}) {
                const double v = parts.at(p, ratio).toDouble();
                // All four parts of a ratio must be whole numbers of at least 1, so 0 and 2.5 both
                // fail.
                EXPECT_TRUE(v >= 1 && v == std::floor(v)) << ratio << " " << v;
            }
            // "Data File" names another table in Mech.mdb; it must hold between 1 and 256 rows
            // with no NULL.
            const QString file = parts.at(p, "Data File").toString();
            const Table lengths = Read("Mech.mdb", file);
            noNull(lengths, file);
            EXPECT_FALSE(lengths.rows.empty()) << file.toStdString();
            EXPECT_LE(lengths.rows.size(), 256u) << file.toStdString();
            for (size_t l = 0; l < lengths.rows.size(); ++l) {
                EXPECT_GT(lengths.at(l, "Value").toDouble(), 0);
                EXPECT_GE(lengths.at(l, "Addition").toDouble(), 0);
                EXPECT_GT(lengths.at(l, "Multiplication").toDouble(), 0);
            }
            if (system == QLatin1String("Gearmotors")) {
                // Gearmotor length tables run row for row beside GearMotorRatio, so their row
                // counts must match.
                EXPECT_EQ(lengths.rows.size(), gearRatios.rows.size()) << file.toStdString();
            }
        }
    }
    // A 5.08 mm lead: 25 revolutions per 127 mm, 5 per inch.
    const Table screws = Read("Mech.mdb", names[0]);
    // `found` is ORed over the rows, so any one row of the first system may hold all four values.
    bool found = false;
    for (size_t p = 0; p < screws.rows.size(); ++p)
        found |= screws.at(p, "GearRatioN").toInt() == 25 && screws.at(p, "GearRatioD").toInt() == 127
            && screws.at(p, "GearRatioNE").toInt() == 5 && screws.at(p, "GearRatioDE").toInt() == 1;
    EXPECT_TRUE(found);
}

TEST(ShippedData, MakerMotorsCarryTheRecommendedTuning)
{
    const QDir root(Shipped("Step Motors"));
    const QStringList groups = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // "Special Motors" must exist but hold no files; it is skipped below, so only the other
    // groups' files are counted as motors.
    ASSERT_TRUE(groups.contains(QStringLiteral("Special Motors")));
    EXPECT_TRUE(QDir(root.filePath("Special Motors")).entryList(QDir::Files).isEmpty());
    int motors = 0;
    std::set<int> codes;
    for (const QString& group : groups) {
        if (group == QLatin1String("Special Motors"))
            continue;
        for (const QString& file : QDir(root.filePath(group)).entryList(QDir::Files)) {
            SCOPED_TRACE(file.toStdString());
            ++motors;
            // chopped(4) drops the last four characters, which the next line requires to be
            // ".mdb"; what remains must be at most 8 characters and contain no space.
            const QString name = file.chopped(4);
            EXPECT_TRUE(file.endsWith(QStringLiteral(".mdb")));
            EXPECT_LE(name.size(), 8);
            EXPECT_FALSE(name.contains(u' '));
            const Table t = Read("Step Motors/" + group + "/" + file, "MotorList");
            ASSERT_EQ(t.rows.size(), 1u);
            EXPECT_EQ(t.columns, kMotorColumns);
            const auto v = [&](const char* c) { return t.at(0, c).toDouble(); };
            // k is Kt divided by IGEN. It is passed with operating current i, tooth count n and
            // inertia j to the same recommendation functions, and the stored values must match
            // their results exactly.
            const double k = v("Kt") / v("IGEN");
            const double i = v("Operating Current");
            const auto n = static_cast<std::int32_t>(v("Tooth Count"));
            const double j = v("Inertia");
            for (const char* c : {"Operating Current", "Isat", "IGEN"}) {
                EXPECT_GE(v(c), 0.75) << c;
                EXPECT_LE(v(c), 4) << c;
            }
            EXPECT_LE(v("Isat"), i);
            EXPECT_TRUE(n == 50 || n == 100 || n == 200) << n;
            EXPECT_EQ(v("JerkFilterGain"), CalcRecommendedSmoothingGain(k, i, n, j));
            EXPECT_GE(v("JerkFilterGain"), 20);
            EXPECT_LE(v("JerkFilterGain"), 2621);
            // The stored anti-resonance gain is the recommendation rounded to a whole number by
            // nearbyint.
            EXPECT_EQ(v("AntiResGainA"), std::nearbyint(CalcRecommendedAntiResGain(0, k, i, n, j)));
            EXPECT_LE(v("3rdAmplitude"), 2457);
            EXPECT_LE(v("3rdPhase"), 100);
            EXPECT_EQ(v("Encoder Resolution"), 2000);
            EXPECT_EQ(t.at(0, "MotorModelName").toString(), name + " Stepper Motor");
            const double f = CalcMotorNaturalFrequency(k, i, n, j);
            int code = 0;
            // Each nonzero test speed sets bit s of `code` and must equal f / 2^s within 0.0051.
            // For example, f = 3.2 expects 3.2, 1.6 and 0.8.
            for (int s = 0; s < 3; ++s) {
                const double speed = v(qPrintable(QStringLiteral("Test Speed %1").arg(s + 1)));
                if (speed != 0) {
                    code |= 1 << s;
                    EXPECT_NEAR(speed, f / (1 << s), 0.0051) << s;
                }
            }
            codes.insert(code);
            // Frame sizes by their torque and rotor inertia.
            const double kt = v("Kt");
            // "17" is tested first, so a group name containing both "17" and "23" gets the 17
            // ranges; any group with neither gets the largest ranges.
            if (group.contains(QStringLiteral("17"))) {
                EXPECT_TRUE(kt >= 0.2 && kt <= 0.65 && j >= 0.03 && j <= 0.12) << kt << " " << j;
            } else if (group.contains(QStringLiteral("23"))) {
                EXPECT_TRUE(kt >= 0.5 && kt <= 3 && j >= 0.1 && j <= 0.8) << kt << " " << j;
            } else {
                EXPECT_TRUE(kt >= 3 && kt <= 9 && j >= 1 && j <= 4) << kt << " " << j;
            }
        }
    }
    EXPECT_GE(motors, 20);
    EXPECT_LE(motors, 40);
    // Across all motors, exactly three speed patterns must occur: none set, speeds 1 and 3 (bits 0
    // and 2, code 5), and all three (code 7).
    EXPECT_EQ(codes, (std::set<int>{0, 5, 7}));
}

}  // namespace
