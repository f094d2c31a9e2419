#pragma once
// The program's databases: SQLite files opened through Qt Sql, with the few
// operations the windows need: open a database and a table, walk its rows, find a row, read and
// write a column by name, add, edit, store and delete a row.
//
// Each opening has a connection name of its own, so two windows never share a connection, and
// close() removes it again: only then may the file be copied, renamed or deleted. A table name
// that comes from data (a row of a catalogue, a caller's hand-over) is looked up in the
// database's own table list, case ignored as SQLite ignores it ("RInertia" is "Rinertia"), and
// only that spelling, quoted, goes into a statement; every value is bound, never pasted.
//
//   Database db;
//   if (!db.open(path)) return fail(db.errorString());
//   Recordset rs;
//   if (!rs.open(db, QStringLiteral("MotorList"))) return fail(rs.errorString());
//   for (rs.moveFirst(); !rs.eof(); rs.moveNext())
//       use(rs.value(QStringLiteral("Kt")));
//   rs.close();
//   db.close();
//
// A recordset reads its table's rows once, in rowid order (the order in which they were stored),
// and keeps them; its writes go to the file at once and to the rows it keeps. Tables are small
// (a motor file holds one row, a catalogue table a few hundred), so this costs nothing and no
// statement stays open between calls.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace kel {

class Database {
public:
    enum class Mode { ReadOnly, ReadWrite };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing regular file and checks that it is a database; never creates a file. A
    // read-only opening refuses every write. False, with errorString(), when it cannot.
    bool open(const QString& path, Mode mode = Mode::ReadOnly);
    bool isOpen() const { return !connectionName_.isEmpty(); }
    // Closes and removes the connection; closing twice does nothing.
    void close();

    const QString& path() const { return path_; }
    const QString& connectionName() const { return connectionName_; }
    QString errorString() const { return error_; }

    // The table's name as the database spells it, matched without regard to case; empty when it
    // has no such table.
    QString tableName(const QString& name) const;
    const QStringList& tableNames() const { return tables_; }

private:
    QString path_;
    QString connectionName_;
    QString error_;
    QStringList tables_;
};

class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Reads the rows of `table` (found as tableName() finds it). The first row is current. False,
    // with errorString(), when the table is missing or cannot be read.
    bool open(const Database& db, const QString& table);
    void close();
    bool isOpen() const { return open_; }

    const QString& tableName() const { return table_; }
    const QStringList& columnNames() const { return columns_; }
    // The position of a column, its name matched without regard to case; -1 when there is none.
    int columnIndex(const QString& column) const;
    bool hasColumn(const QString& column) const { return columnIndex(column) >= 0; }

    int recordCount() const { return static_cast<int>(rows_.size()); }
    // Before the first row / after the last; both when the table is empty.
    bool bof() const { return current_ < 0 || rows_.empty(); }
    bool eof() const { return current_ >= recordCount(); }
    bool hasCurrent() const { return current_ >= 0 && current_ < recordCount(); }
    // The current row counted from 0.
    int position() const { return current_; }

    void moveFirst() { current_ = 0; }
    void moveLast() { current_ = recordCount() - 1; }
    void moveNext();
    void movePrevious();
    // `rows` on from the current row (back when negative), stopping before the first or after the
    // last row.
    void move(int rows);

    // Makes current the first row whose column equals `value` (texts compared exactly, numbers as
    // numbers). False, and the current row unchanged, when none does.
    bool findFirst(const QString& column, const QVariant& value);

    // A column of the current row; a null QVariant for NULL, and an invalid one when there is no
    // current row or no such column.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;

    // Starts a new row, or an edit of the current one; setValue() fills it and update() stores
    // it. A stored new row becomes the current row. False, with errorString(), on any failure.
    void addNew();
    bool edit();
    bool setValue(const QString& column, const QVariant& value);
    bool update();
    void cancelUpdate();
    // Deletes the current row; the row after it becomes current.
    bool deleteCurrent();

    QString errorString() const { return error_; }

private:
    enum class EditMode { None, Add, Edit };
    struct Row {
        std::int64_t rowid = 0;
        std::vector<QVariant> values;
    };

    bool fail(const QString& error);
    bool readRow(std::int64_t rowid, Row& row);
    QString quotedTable() const;

    QString connectionName_;
    QString table_;
    QStringList columns_;
    std::vector<Row> rows_;
    int current_ = 0;
    bool open_ = false;
    EditMode editMode_ = EditMode::None;
    std::vector<QVariant> pending_;
    std::vector<bool> pendingSet_;
    QString error_;
};

// An SQL identifier in double quotes, a quote in it doubled.
QString QuotedIdentifier(const QString& name);

}  // namespace kel
