// Builds the program's databases from their text sources at build time (no binary database is
// kept in the repository).
//
//   kel_dbgen sql OUTPUT.mdb SOURCE.sql
//       a new database from an SQL script: statements end with ";", "--" starts a comment.
//   kel_dbgen motors PROGRAM_FOLDER TEMPLATE.mdb MOTORS.csv STAMP
//       one motor file per row of the CSV, "Step Motors/<Group>/<Name>.mdb" in the program folder,
//       each a copy of the template with its row added, and the empty folder "Special Motors".
//       The CSV's first line that is not a "#" comment names the columns: Group, Name and columns
//       of the template's MotorList; MotorModelName and ParaName are made from the name unless
//       given. STAMP lists the files written, so a motor dropped from the CSV is removed next time.
//
// Every file is written under a temporary name and renamed when complete; any fault stops the
// build with the source line that caused it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <set>

namespace {

// Carries the message from Fail up to main, which prints it and exits with 1.
struct Failure {
    QString text;
};

// Errors are thrown rather than returned, so each builder's catch(...) can delete its partial file
// and rethrow.
[[noreturn]] void Fail(const QString& text)
{
    throw Failure{text};
}

QString ReadText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Fail(path + QStringLiteral(": ") + f.errorString());
    return QString::fromUtf8(f.readAll());
}

struct Statement {
    QString text;
    int line = 1;
};

// Splits a script at the semicolons outside quotes and comments.
std::vector<Statement> SplitStatements(const QString& script)
{
    std::vector<Statement> out;
    Statement current;
    // Null while outside a string; otherwise holds the opening quote character, and only that
    // character closes it, so a doubled quote as in 'it''s' closes and reopens with the text kept
    // whole.
    int line = 1;
    QChar quote;
    bool started = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // Counted before the quote check so newlines inside strings still advance the line number.
        if (c == u'\n')
            ++line;
        if (!quote.isNull()) {
            current.text += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        // The comment is dropped from the statement; i is left on the newline minus one so the
        // loop's ++i visits that newline and counts it, and a comment ending the file just ends
        // the loop.
        if (c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            --i;
            continue;
        }
        // Empty statements such as ";;" or ";" after a comment are skipped instead of sent to
        // SQLite.
        if (c == u';') {
            if (!current.text.trimmed().isEmpty())
                out.push_back(current);
            current = Statement();
            started = false;
            continue;
        }
        if (!started && !c.isSpace()) {
            started = true;
            current.line = line;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        current.text += c;
    }
    // Trailing whitespace is fine, but any unterminated text fails the build instead of being
    // silently dropped.
    if (!current.text.trimmed().isEmpty())
        Fail(QStringLiteral("line %1: statement without \";\"").arg(current.line));
    return out;
}

// A connection for one file, removed again when it goes.
class Connection {
public:
    explicit Connection(const QString& path)
    {
        // A fresh name per Connection keeps addDatabase from replacing a connection that is still
        // open.
        static int serial = 0;
        name_ = QStringLiteral("dbgen-%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (!db.open())
            Fail(path + QStringLiteral(": ") + db.lastError().text());
    }
    // The inner scope destroys this local handle before removeDatabase runs, since Qt expects no
    // QSqlDatabase or QSqlQuery handle to be alive at removal; for the same reason callers declare
    // their QSqlQuery after the Connection so it dies first.
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // A new handle on each call; false means it is not reopened if already closed.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

// The existing output is deleted first because QFile::rename refuses to overwrite an existing
// file.
void Replace(const QString& part, const QString& output)
{
    if (QFileInfo::exists(output) && !QFile::remove(output))
        Fail(output + QStringLiteral(": cannot be replaced"));
    if (!QFile::rename(part, output))
        Fail(output + QStringLiteral(": cannot be written"));
}

void BuildFromSql(const QString& output, const QString& source)
{
    const QString part = output + QStringLiteral(".part");
    // A leftover part from an interrupted run would otherwise be opened and run against tables
    // that already exist.
    QFile::remove(part);
    // The script is split before any file is made, so a missing ";" leaves nothing behind.
    const std::vector<Statement> statements = SplitStatements(ReadText(source));
    try {
        // Being inside the try, the connection is destroyed during unwinding before the catch
        // deletes the file.
        Connection c(part);
        for (const Statement& s : statements) {
            QSqlQuery q(c.db());
            if (!q.exec(s.text))
                Fail(QStringLiteral("%1:%2: %3").arg(source).arg(s.line).arg(q.lastError().text()));
        }
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    Replace(part, output);
}

// Tries integer, then double, then text, so "12" binds as 12, "1.5" and "1e3" as doubles, and
// "abc" as text.
QVariant CsvValue(const QString& text)
{
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (ok)
        return real;
    return text;
}

bool BadName(const QString& name)
{
    // Slashes would leave the group folder, and a leading dot also keeps names clear of the hidden
    // ".name.part" files.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\'))
        return true;
    for (QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

void BuildMotors(const QString& programFolder, const QString& templ, const QString& csv, const QString& stamp)
{
    const QString root = QDir(programFolder).filePath(QStringLiteral("Step Motors"));
    // mkpath makes "Step Motors" and its "Special Motors" subfolder in one call.
    if (!QDir().mkpath(QDir(root).filePath(QStringLiteral("Special Motors"))))
        Fail(root + QStringLiteral(": cannot be made"));

    const QStringList lines = ReadText(csv).split(u'\n');
    QStringList header;
    QStringList written;
    std::set<QString> seen;
    for (int n = 0; n < lines.size(); ++n) {
        // trimmed also drops the "\r" of CRLF lines.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // A plain split with no quoting, so a value cannot contain a comma.
        const QStringList fields = line.split(u',');
        const QString where = QStringLiteral("%1:%2: ").arg(csv).arg(n + 1);
        if (header.isEmpty()) {
            header = fields;
            if (header.value(0) != QLatin1String("Group") || header.value(1) != QLatin1String("Name"))
                Fail(where + QStringLiteral("the first columns must be Group and Name"));
            continue;
        }
        if (fields.size() != header.size())
            Fail(where + QStringLiteral("%1 values for %2 columns").arg(fields.size()).arg(header.size()));
        const QString group = fields[0].trimmed();
        const QString name = fields[1].trimmed();
        if (BadName(group) || BadName(name))
            Fail(where + QStringLiteral("a group or motor name that cannot be a file name"));
        const QString relative = group + u'/' + name + QStringLiteral(".mdb");
        // Two rows naming the same group and motor would write the same file, so the second fails.
        if (!seen.insert(relative).second)
            Fail(where + relative + QStringLiteral(" twice"));

        QStringList columns;
        QVariantList values;
        for (int i = 2; i < header.size(); ++i) {
            // Column names come from the CSV and are double-quoted as identifiers; the values are
            // bound below, not spliced into the SQL.
            columns.append(u'"' + header[i].trimmed() + u'"');
            values.append(CsvValue(fields[i].trimmed()));
        }
        if (!header.contains(QStringLiteral("MotorModelName"))) {
            columns.append(QStringLiteral("\"MotorModelName\""));
            // For example Name "K42" gives "K42 Stepper Motor".
            values.append(name + QStringLiteral(" Stepper Motor"));
        }
        if (!header.contains(QStringLiteral("ParaName"))) {
            columns.append(QStringLiteral("\"ParaName\""));
            values.append(name + QStringLiteral(" Stepper Motor File(Motor)"));
        }

        const QString output = QDir(root).filePath(relative);
        // The part file sits in the output's own folder, so the rename stays on one file system.
        const QString part = QDir(root).filePath(group + QStringLiteral("/.") + name + QStringLiteral(".part"));
        if (!QDir().mkpath(QFileInfo(output).path()))
            Fail(output + QStringLiteral(": its folder cannot be made"));
        QFile::remove(part);
        if (!QFile::copy(templ, part))
            Fail(part + QStringLiteral(": the template cannot be copied"));
        // Owner write is added so SQLite can modify the copy even when the template is read-only.
        QFile::setPermissions(part, QFile::permissions(part) | QFile::WriteOwner);
        try {
            Connection c(part);
            QSqlQuery q(c.db());
            QStringList marks;
            // One "?" per column; values were appended in the same order as columns, so the
            // bindings line up.
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            q.prepare(
                QStringLiteral("INSERT INTO MotorList (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')));
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!q.exec())
                Fail(where + q.lastError().text());
        } catch (...) {
            QFile::remove(part);
            throw;
        }
        Replace(part, output);
        // Recorded only after the rename succeeds.
        written.append(relative);
    }
    // A CSV holding only comments fails here, after the folders were made.
    if (header.isEmpty())
        Fail(csv + QStringLiteral(": no column line"));

    // Files of an earlier run whose rows are gone.
    QFile old(stamp);
    // On the first run there is no stamp, so nothing is removed; only regular files, not symlinks,
    // under root are deleted.
    if (old.open(QIODevice::ReadOnly)) {
        const QStringList before = QString::fromUtf8(old.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& relative : before) {
            const QFileInfo info(QDir(root).filePath(relative));
            if (!written.contains(relative) && info.isFile() && !info.isSymLink())
                QFile::remove(info.filePath());
        }
    }
    old.close();
    // The stamp is written last, so if a run fails earlier the old stamp remains and the next run
    // still removes the earlier files.
    QFile out(stamp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(stamp + QStringLiteral(": ") + out.errorString());
    // With no rows this writes just "\n", which SkipEmptyParts ignores on the next read.
    out.write((written.join(u'\n') + u'\n').toUtf8());
}

}  // namespace

int main(int argc, char** argv)
{
    // QCoreApplication supplies arguments() and lets the Qt SQL plugin load.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("sql")) {
            BuildFromSql(args[2], args[3]);
            return 0;
        }
        if (args.size() == 6 && args[1] == QLatin1String("motors")) {
            BuildMotors(args[2], args[3], args[4], args[5]);
            return 0;
        }
        // A wrong argument count or mode prints usage and falls through to return 1.
        std::fprintf(stderr, "usage: kel_dbgen sql OUTPUT SOURCE | motors PROGRAM_FOLDER TEMPLATE CSV STAMP\n");
    } catch (const Failure& f) {
        std::fprintf(stderr, "kel_dbgen: %s\n", qPrintable(f.text));
    }
    return 1;
}
