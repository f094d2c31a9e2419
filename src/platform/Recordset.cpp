/*
 * Reads SQLite tables through Qt SQL into memory and writes edits back one row at a time. Database
 * opens a file under its own connection name and lists its tables. Recordset, opened on an open
 * Database, loads every row of one table with its rowid, sorted by rowid, and keeps a cursor that
 * the move methods hold within -1..recordCount(). A change runs addNew() or edit(), then
 * setValue() per column, then update() or cancelUpdate(). update() writes only the columns that
 * were set, then reads the row back from the file into rows_. A Recordset reaches its Database's
 * connection only by name.
 */
#include "Recordset.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace kel {

namespace {

// Qt's SQLite driver; open() checks that it is available before adding a connection.
const QString kDriver = QStringLiteral("QSQLITE");

// An empty name gives an invalid handle rather than Qt's default connection; false keeps
// database() from opening the connection.
QSqlDatabase Connection(const QString& name)
{
    return name.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(name, false);
}

// Prefers the driver's own message, then Qt's combined text, so the error text is never empty.
QString ErrorText(const QSqlError& error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Nulls match only nulls; any two numbers compare as doubles, so int 2 matches double 2.0; a
// number never matches a non-number, so the string "2" misses 2; anything else compares as text.
bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto isNumber = [](const QVariant& v) {
        const int id = v.metaType().id();
        return id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Int || id == QMetaType::LongLong
            || id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::Short || id == QMetaType::UShort;
    };
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (isNumber(a) != isNumber(b))
        return false;
    return a.toString() == b.toString();
}

}  // namespace

// Doubles each inner quote and wraps the whole name in quotes, so my"tab becomes "my""tab" and can
// go into SQL text as a table or column name.
QString QuotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// --- Database ---

Database::~Database()
{
    close();
}

// Closes any earlier connection first; on failure error_ says why and the object stays closed,
// with path_ still set.
bool Database::open(const QString& path, Mode mode)
{
    close();
    error_.clear();
    path_ = path;
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        error_ = QStringLiteral("the SQLite driver of Qt is not installed");
        return false;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        error_ = QStringLiteral("the file does not exist");
        return false;
    }
    if (!info.isFile()) {
        error_ = QStringLiteral("it is not a file");
        return false;
    }
    // Each open gets a new name, so several Database objects can hold connections at once;
    // addDatabase would replace a connection of the same name.
    static unsigned serial = 0;
    const QString name = QStringLiteral("kel-database-%1").arg(++serial);
    {
        // The handle lives only inside this block, so it is gone before removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(path);
        if (mode == Mode::ReadOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        bool ok = db.open();
        if (!ok) {
            error_ = ErrorText(db.lastError());
        } else {
            // The first read proves that the file is a database at all.
            QSqlQuery q(db);
            // Ordering by rowid keeps tables_ in the order the tables were created.
            ok = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
            if (!ok)
                error_ = ErrorText(q.lastError());
            while (ok && q.next())
                tables_.append(q.value(0).toString());
        }
        if (!ok) {
            tables_.clear();
            db.close();
        }
        if (ok)
            connectionName_ = name;
    }
    // close() cleared connectionName_ at the start, so it is empty here only when this open
    // failed.
    if (connectionName_.isEmpty())
        QSqlDatabase::removeDatabase(name);
    return !connectionName_.isEmpty();
}

// Does nothing when no connection is open; otherwise it closes the connection, unregisters its
// name and forgets the table list.
void Database::close()
{
    if (connectionName_.isEmpty())
        return;
    {
        // The block ends this handle before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
    tables_.clear();
}

// Returns the name as the file spells it, so "orders" finds "Orders"; empty when no table matches.
QString Database::tableName(const QString& name) const
{
    for (const QString& t : tables_)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

// --- Recordset ---

bool Recordset::fail(const QString& error)
{
    // Keeps the reason and returns false, so callers can write return fail(...).
    error_ = error;
    return false;
}

QString Recordset::quotedTable() const
{
    return QuotedIdentifier(table_);
}

// Loads the whole table at once: later moves and reads work on rows_, not on the file.
bool Recordset::open(const Database& db, const QString& table)
{
    close();
    error_.clear();
    if (!db.isOpen())
        return fail(QStringLiteral("the database is not open"));
    // The file's spelling of the name is kept, so the SQL uses it exactly.
    table_ = db.tableName(table);
    if (table_.isEmpty())
        return fail(QStringLiteral("it has no table \"%1\"").arg(table));
    connectionName_ = db.connectionName();
    QSqlQuery q(Connection(connectionName_));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(quotedTable()))) {
        const QString why = ErrorText(q.lastError());
        close();
        return fail(QStringLiteral("the table \"%1\" cannot be read: %2").arg(table, why));
    }
    const QSqlRecord record = q.record();
    // Starts at 1 to skip the rowid, so entry i of columns_ is field i+1 of the query.
    for (int i = 1; i < record.count(); ++i)
        columns_.append(record.fieldName(i));
    while (q.next()) {
        Row row;
        row.rowid = q.value(0).toLongLong();
        row.values.reserve(static_cast<size_t>(columns_.size()));
        for (int i = 1; i < record.count(); ++i)
            row.values.push_back(q.value(i));
        rows_.push_back(std::move(row));
    }
    current_ = 0;
    open_ = true;
    return true;
}

// Also drops any pending add or edit; the Database connection stays open.
void Recordset::close()
{
    open_ = false;
    connectionName_.clear();
    table_.clear();
    columns_.clear();
    rows_.clear();
    current_ = 0;
    editMode_ = EditMode::None;
    pending_.clear();
    pendingSet_.clear();
}

// Case-insensitive, like Database::tableName; -1 for an unknown column, which value() turns into a
// null QVariant.
int Recordset::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::moveNext()
{
    if (current_ < recordCount())
        ++current_;
}

void Recordset::movePrevious()
{
    if (current_ >= 0)
        --current_;
}

// Adds in 64 bits so a large offset cannot overflow int, then clamps: from row 3 of 10, move(100)
// lands on 10 and move(-100) lands on -1.
void Recordset::move(int rows)
{
    const long long target = static_cast<long long>(current_) + rows;
    current_ = static_cast<int>(std::clamp<long long>(target, -1, recordCount()));
}

// Scans from the first row, not from the cursor; the cursor stays where it was when nothing
// matches or the column is unknown.
bool Recordset::findFirst(const QString& column, const QVariant& value)
{
    const int c = columnIndex(column);
    if (c < 0)
        return false;
    for (int i = 0; i < recordCount(); ++i) {
        if (SameValue(rows_[static_cast<size_t>(i)].values[static_cast<size_t>(c)], value)) {
            current_ = i;
            return true;
        }
    }
    return false;
}

QVariant Recordset::value(int column) const
{
    if (!hasCurrent() || column < 0 || column >= columns_.size())
        return {};
    return rows_[static_cast<size_t>(current_)].values[static_cast<size_t>(column)];
}

QVariant Recordset::value(const QString& column) const
{
    return value(columnIndex(column));
}

// With no open table editMode_ stays None, so setValue and update refuse to work.
void Recordset::addNew()
{
    editMode_ = open_ ? EditMode::Add : EditMode::None;
    pending_.assign(static_cast<size_t>(columns_.size()), QVariant());
    pendingSet_.assign(static_cast<size_t>(columns_.size()), false);
}

bool Recordset::edit()
{
    if (!open_ || !hasCurrent())
        return fail(QStringLiteral("there is no current row to edit"));
    editMode_ = EditMode::Edit;
    // Pending values start as a copy of the current row, but only the columns set afterwards are
    // written.
    pending_ = rows_[static_cast<size_t>(current_)].values;
    pendingSet_.assign(static_cast<size_t>(columns_.size()), false);
    return true;
}

bool Recordset::setValue(const QString& column, const QVariant& value)
{
    if (editMode_ == EditMode::None)
        return fail(QStringLiteral("no row is being added or edited"));
    const int c = columnIndex(column);
    if (c < 0)
        return fail(QStringLiteral("the table \"%1\" has no column \"%2\"").arg(table_, column));
    pending_[static_cast<size_t>(c)] = value;
    pendingSet_[static_cast<size_t>(c)] = true;
    return true;
}

void Recordset::cancelUpdate()
{
    editMode_ = EditMode::None;
    pending_.clear();
    pendingSet_.clear();
}

// SELECT * without rowid lines field i up with columns_ entry i.
bool Recordset::readRow(std::int64_t rowid, Row& row)
{
    QSqlQuery q(Connection(connectionName_));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quotedTable()));
    q.addBindValue(QVariant::fromValue<qlonglong>(rowid));
    // A rowid that is not found leaves no SQL error, so the reason given is unknown error.
    if (!q.exec() || !q.next())
        return fail(ErrorText(q.lastError()));
    row.rowid = rowid;
    row.values.clear();
    for (int i = 0; i < columns_.size(); ++i)
        row.values.push_back(q.value(i));
    return true;
}

// The pending state is dropped whether the write succeeds or fails.
bool Recordset::update()
{
    if (editMode_ == EditMode::None)
        return fail(QStringLiteral("no row is being added or edited"));
    const EditMode mode = editMode_;
    QStringList names;
    std::vector<QVariant> values;
    // Only columns passed to setValue go into the statement, so the others keep their defaults or
    // stored values.
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pendingSet_[i]) {
            names.append(QuotedIdentifier(columns_[static_cast<int>(i)]));
            values.push_back(pending_[i]);
        }
    }
    QSqlQuery q(Connection(connectionName_));
    std::int64_t rowid = 0;
    if (mode == EditMode::Add) {
        if (names.isEmpty()) {
            // An add with nothing set still inserts a row, with every column at its default.
            q.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable()));
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks.append(QStringLiteral("?"));
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quotedTable(), names.join(u','), marks.join(u',')));
        }
    } else {
        rowid = rows_[static_cast<size_t>(current_)].rowid;
        // An edit with nothing set writes nothing and only ends the edit.
        if (names.isEmpty()) {
            cancelUpdate();
            return true;
        }
        QStringList sets;
        for (const QString& n : names)
            sets.append(n + QStringLiteral(" = ?"));
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quotedTable(), sets.join(u',')));
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    // The rowid mark comes last, after the SET values, in the order the statement expects.
    if (mode == EditMode::Edit)
        q.addBindValue(QVariant::fromValue<qlonglong>(rowid));
    if (!q.exec()) {
        const QString why = ErrorText(q.lastError());
        cancelUpdate();
        return fail(why);
    }
    if (mode == EditMode::Add)
        rowid = q.lastInsertId().toLongLong();
    // Releases this statement before readRow runs another one on the same connection.
    q.finish();
    cancelUpdate();
    // What the file holds now, with the column types and defaults applied.
    Row row;
    // If the re-read fails, the write stays in the file but rows_ is not updated.
    if (!readRow(rowid, row))
        return false;
    if (mode == EditMode::Edit) {
        rows_[static_cast<size_t>(current_)] = std::move(row);
        return true;
    }
    // Keeps rows_ sorted by rowid: a new row with rowid 7 among 3, 5 and 9 goes before 9 and
    // becomes the current row.
    auto at =
        std::lower_bound(rows_.begin(), rows_.end(), rowid, [](const Row& r, std::int64_t id) { return r.rowid < id; });
    current_ = static_cast<int>(at - rows_.begin());
    rows_.insert(at, std::move(row));
    return true;
}

bool Recordset::deleteCurrent()
{
    if (!open_ || !hasCurrent())
        return fail(QStringLiteral("there is no current row to delete"));
    QSqlQuery q(Connection(connectionName_));
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedTable()));
    q.addBindValue(QVariant::fromValue<qlonglong>(rows_[static_cast<size_t>(current_)].rowid));
    if (!q.exec())
        return fail(ErrorText(q.lastError()));
    // The cursor keeps its index, so it now points at the next row, or past the end when the last
    // row was deleted.
    rows_.erase(rows_.begin() + current_);
    cancelUpdate();
    return true;
}

}  // namespace kel
