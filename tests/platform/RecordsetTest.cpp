// The recordset layer on real SQLite files: row order, table names from data, bound values,
// writes read back past the layer, and files that are not what they should be.
#include "Recordset.h"
#include "SqlTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;

namespace {

// Each test works on a fresh SQLite file named units.mdb inside its own temporary folder.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The rows are inserted with rowids 3, 1, 2; the layer must return them in rowid order 1,
        // 2, 3, so this order is kg-cm², kg-m², g-cm². Rowid 2 has a NULL Factor. "Lead Screws"
        // needs quoting because of its space.
        path = dir.filePath(QStringLiteral("units.mdb"));
        // Rows stored out of their rowid order: the rowid order is the stored order.
        MakeDatabase(
            path,
            {
                QStringLiteral("CREATE TABLE Rinertia (UnitType TEXT, More INTEGER, Factor REAL)"),
                QStringLiteral("INSERT INTO Rinertia (rowid, UnitType, More, Factor) VALUES (3, 'g-cm²', 0, 1000)"),
                QStringLiteral("INSERT INTO Rinertia (rowid, UnitType, More, Factor) VALUES (1, 'kg-cm²', 1, 1)"),
                QStringLiteral("INSERT INTO Rinertia (rowid, UnitType, More, Factor) VALUES (2, 'kg-m²', 1, NULL)"),
                QStringLiteral("CREATE TABLE \"Lead Screws\" (PartNumber TEXT, \"Data File\" TEXT)"),
            });
    }

    // Reads the first column straight from the file with QueryRows, past the layer. Values go
    // through toString, so the integer 7 compares as "7".
    QStringList Column(const QString& sql)
    {
        QStringList out;
        for (const auto& row : QueryRows(path, sql))
            out.append(row.at(0).toString());
        return out;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(RecordsetTest, RowsComeInStoredOrderAndTableNamesIgnoreCase)
{
    Database db;
    ASSERT_TRUE(db.open(path)) << db.errorString().toStdString();
    EXPECT_EQ(db.tableName(QStringLiteral("RInertia")), QStringLiteral("Rinertia"));
    EXPECT_EQ(db.tableName(QStringLiteral("lead screws")), QStringLiteral("Lead Screws"));
    // A name carrying a quote and SQL matches no table and yields an empty name.
    EXPECT_TRUE(db.tableName(QStringLiteral("Rinertia\" ; DROP TABLE Rinertia; --")).isEmpty());

    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("RINERTIA")));
    EXPECT_EQ(rs.tableName(), QStringLiteral("Rinertia"));
    EXPECT_EQ(rs.recordCount(), 3);
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names.append(rs.value(0).toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("kg-cm²"), QStringLiteral("kg-m²"), QStringLiteral("g-cm²")}));

    // Columns by name without regard to case; NULL is a null value; no row is an invalid one.
    rs.moveFirst();
    // Position 1 is rowid 2, kg-m², whose Factor is NULL: valid but null, unlike an unknown
    // column, which gives an invalid value.
    rs.moveNext();
    EXPECT_TRUE(rs.value(QStringLiteral("factor")).isValid());
    EXPECT_TRUE(rs.value(QStringLiteral("factor")).isNull());
    EXPECT_FALSE(rs.value(QStringLiteral("NoSuchColumn")).isValid());
    rs.moveLast();
    EXPECT_EQ(rs.value(QStringLiteral("Factor")).toDouble(), 1000);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.value(0).isValid());
    rs.moveFirst();
    // Five steps from position 0 run past the last row at position 2. The eof position is
    // therefore 3, and moving -2 from it gives position 1.
    rs.move(5);
    EXPECT_TRUE(rs.eof());
    rs.move(-2);
    EXPECT_EQ(rs.position(), 1);
    rs.move(-9);
    EXPECT_TRUE(rs.bof());

    // A name with a quote is a value like any other: bound, never pasted.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("UnitType"), QStringLiteral("g-cm²")));
    EXPECT_EQ(rs.position(), 2);
    // A failed find leaves the current position where it was.
    EXPECT_FALSE(rs.findFirst(QStringLiteral("UnitType"), QStringLiteral("x' OR '1'='1")));
    EXPECT_EQ(rs.position(), 2);
    // The double 1.0 matches the integer More = 1 of the first row, position 0.
    EXPECT_TRUE(rs.findFirst(QStringLiteral("More"), 1.0));
    EXPECT_EQ(rs.position(), 0);
    EXPECT_FALSE(Recordset().open(db, QStringLiteral("Rinertia\"--")));
}

TEST_F(RecordsetTest, WritesReachTheFile)
{
    {
        Database db;
        ASSERT_TRUE(db.open(path, Database::Mode::ReadWrite));
        Recordset rs;
        ASSERT_TRUE(rs.open(db, QStringLiteral("Rinertia")));
        // The new row lands at the end, position 3. More is never set, so it reads back as null.
        rs.addNew();
        ASSERT_TRUE(rs.setValue(QStringLiteral("UnitType"), QStringLiteral("it's \"odd\"")));
        ASSERT_TRUE(rs.setValue(QStringLiteral("Factor"), 2.5));
        ASSERT_TRUE(rs.update()) << rs.errorString().toStdString();
        EXPECT_EQ(rs.recordCount(), 4);
        EXPECT_EQ(rs.position(), 3);
        EXPECT_TRUE(rs.value(QStringLiteral("More")).isNull());

        rs.moveFirst();
        ASSERT_TRUE(rs.edit());
        ASSERT_TRUE(rs.setValue(QStringLiteral("More"), 7));
        // An unknown column is refused without spoiling the pending edit; the following update
        // still succeeds.
        EXPECT_FALSE(rs.setValue(QStringLiteral("Nope"), 1));
        ASSERT_TRUE(rs.update());
        EXPECT_EQ(rs.value(QStringLiteral("More")).toInt(), 7);

        rs.moveNext();
        // After the delete the current row is the one that followed, g-cm², and the count drops
        // back to 3.
        ASSERT_TRUE(rs.deleteCurrent());
        EXPECT_EQ(rs.value(0).toString(), QStringLiteral("g-cm²"));
        EXPECT_EQ(rs.recordCount(), 3);
    }
    // Read after db has gone out of scope: kg-m² is gone, and the added row sorts after rowid 3.
    EXPECT_EQ(Column(QStringLiteral("SELECT UnitType FROM Rinertia ORDER BY rowid")),
              (QStringList{QStringLiteral("kg-cm²"), QStringLiteral("g-cm²"), QStringLiteral("it's \"odd\"")}));
    EXPECT_EQ(Column(QStringLiteral("SELECT More FROM Rinertia WHERE rowid = 1")), QStringList{QStringLiteral("7")});
}

TEST_F(RecordsetTest, ReadOnlyOpeningRefusesWrites)
{
    Database db;
    // Opened without a mode, which the test expects to be read-only: edit and setValue are
    // accepted, but update and delete fail.
    ASSERT_TRUE(db.open(path));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Rinertia")));
    ASSERT_TRUE(rs.edit());
    ASSERT_TRUE(rs.setValue(QStringLiteral("More"), 9));
    EXPECT_FALSE(rs.update());
    EXPECT_FALSE(rs.errorString().isEmpty());
    EXPECT_FALSE(rs.deleteCurrent());
    // The refused edit does not linger in the current row's value.
    EXPECT_EQ(rs.value(QStringLiteral("More")).toInt(), 1);
    EXPECT_EQ(Column(QStringLiteral("SELECT count(*) FROM Rinertia")), QStringList{QStringLiteral("3")});
}

TEST_F(RecordsetTest, FilesThatAreNoDatabaseAreRefusedAndNothingIsCreated)
{
    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    const QString garbage = dir.filePath(QStringLiteral("garbage.mdb"));
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    WriteBytes(garbage, QByteArray(4096, 'x'));
    WriteBytes(empty, QByteArray());
    QDir(dir.path()).mkdir(QStringLiteral("folder.mdb"));
    for (const QString& p : {missing, garbage, dir.filePath(QStringLiteral("folder.mdb"))}) {
        Database db;
        EXPECT_FALSE(db.open(p)) << p.toStdString();
        EXPECT_FALSE(db.errorString().isEmpty());
        EXPECT_FALSE(db.isOpen());
    }
    // Opening a missing path must not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));
    // An empty file is a database without tables.
    Database db;
    // SQLite treats a zero-length file as an empty database, so it opens; only opening a table
    // there fails, and the error names that table.
    ASSERT_TRUE(db.open(empty));
    Recordset rs;
    EXPECT_FALSE(rs.open(db, QStringLiteral("MotorList")));
    EXPECT_TRUE(rs.errorString().contains(QStringLiteral("MotorList")));
}

TEST_F(RecordsetTest, ClosingRemovesTheConnectionSoTheFileMayGo)
{
    const QStringList before = QSqlDatabase::connectionNames();
    Database a;
    Database b;
    ASSERT_TRUE(a.open(path));
    ASSERT_TRUE(b.open(path, Database::Mode::ReadWrite));
    // Each Database gets its own connection name, even on the same file.
    EXPECT_NE(a.connectionName(), b.connectionName());
    a.close();
    b.close();
    // A second close on an already closed Database is harmless: the list of connections still
    // matches the one taken before.
    b.close();
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_TRUE(QFile::remove(path));
    {
        Database c;
        // The failed open of the removed file must leave no connection behind either.
        ASSERT_FALSE(c.open(path));
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

}  // namespace
