#include "FileTypeRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace kel {

namespace {

const QString kMimeType = QStringLiteral("application/x-kinvora-project");

// Writes the file only when its content differs; true when it was written.
bool WriteIfDifferent(const QString& path, const QByteArray& content, bool& ok)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        ok = false;
        return false;
    }
    return true;
}

// Quoting of an Exec argument of a desktop entry: in double quotes, with ", `, $ and \ escaped.
QString QuoteExecArgument(const QString& arg)
{
    QString q;
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    // In a desktop file a backslash itself is escaped once more, and % must be doubled.
    q.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    q.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + q + u'"';
}

// The Exec key's value in the [Desktop Entry] group, with the escapes of a desktop file's strings
// undone.
QString ExecValue(const QString& desktopText)
{
    bool inEntry = false;
    for (const QString& raw : desktopText.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inEntry || eq < 0 || line.left(eq).trimmed() != QLatin1String("Exec"))
            continue;
        const QString escaped = line.mid(eq + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            const QChar c = escaped[i];
            if (c != u'\\' || i + 1 == escaped.size()) {
                value += c;
                continue;
            }
            const QChar next = escaped[++i];
            value += next == u's' ? QChar(u' ')
                : next == u'n'    ? QChar(u'\n')
                : next == u't'    ? QChar(u'\t')
                : next == u'r'    ? QChar(u'\r')
                                  : next;
        }
        return value;
    }
    return {};
}

// The program a desktop entry starts: the first argument of its Exec line.
QString DesktopEntryProgram(const QString& desktopText)
{
    const QString exec = ExecValue(desktopText);
    QString program;
    if (exec.startsWith(u'"')) {
        for (qsizetype i = 1; i < exec.size() && exec[i] != u'"'; ++i)
            program += exec[i] == u'\\' && i + 1 < exec.size() ? exec[++i] : exec[i];
    } else {
        program = exec.section(u' ', 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool ProgramExists(const QString& program)
{
    if (!program.contains(u'/'))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

// The user's association stays with whatever program it names while that program is there: a
// test run or a build tree must not take it over.
bool DesktopEntryWanted(const QString& path)
{
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly))
        return true;
    return !ProgramExists(DesktopEntryProgram(QString::fromUtf8(existing.readAll())));
}

}  // namespace

QString MimeTypeText()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Kel Kinvora project</comment>\n"
                          "    <glob pattern=\"*.kel\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(kMimeType);
}

QString DesktopEntryText(const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kel Kinvora\n"
                          "Comment=Set up and program motion controllers and stepper drives\n"
                          "Exec=%1 %f\n"
                          "MimeType=%2;\n"
                          "Terminal=false\n"
                          "Categories=Development;Engineering;\n")
        .arg(QuoteExecArgument(executable), kMimeType);
}

FileTypeRegistrationResult RegisterProjectFileType(const QString& dataHome, const QString& executable)
{
    FileTypeRegistrationResult r;
    const QDir home(dataHome);
    const bool mime =
        WriteIfDifferent(home.filePath(QStringLiteral("mime/packages/kinvora-kel.xml")), MimeTypeText().toUtf8(), r.ok);
    const QString desktopPath = home.filePath(QStringLiteral("applications/kinvora.desktop"));
    const bool desktop =
        DesktopEntryWanted(desktopPath) && WriteIfDifferent(desktopPath, DesktopEntryText(executable).toUtf8(), r.ok);
    r.changed = mime || desktop;
    return r;
}

void RegisterProjectFileType()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        return;
    const auto r = RegisterProjectFileType(dataHome, QCoreApplication::applicationFilePath());
    if (!r.changed)
        return;
    // The desktop only sees a new MIME type after its caches are rebuilt; the tools may be absent.
    const QString mimeTool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!mimeTool.isEmpty())
        QProcess::startDetached(mimeTool, {QDir(dataHome).filePath(QStringLiteral("mime"))});
    const QString desktopTool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!desktopTool.isEmpty())
        QProcess::startDetached(desktopTool, {QDir(dataHome).filePath(QStringLiteral("applications"))});
}

}  // namespace kel
