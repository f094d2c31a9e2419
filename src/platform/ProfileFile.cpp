#include "ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace kel {

namespace {

// The lines of the file without their line breaks; no lines for a missing file, nothing for a
// file that is there but cannot be read (a write must not replace it).
std::optional<QStringList> ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional<QStringList>(QStringList());
    const QByteArray bytes = file.readAll();
    // UTF-8, as Linux paths are; a file that is not (written in Latin-1 by an older version, or by
    // hand) is read as Latin-1 rather than losing its accented letters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the final line break ends a line, it does not start one
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<QString> SectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// The key of a "key=value" line; comment lines and lines without "=" hold none.
std::optional<QString> KeyName(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || line.trimmed().startsWith(u';'))
        return std::nullopt;
    return line.left(eq).trimmed();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct KeyPlace {
    qsizetype sectionLine = -1;  // the "[section]" line, -1 when the section is missing
    qsizetype keyLine = -1;      // the key's line, -1 when the key is missing
    qsizetype lastContent = -1;  // the last non-blank line of the section
};

// Where `key` of `section` is; the first of repeated sections and keys counts.
KeyPlace Find(const QStringList& lines, const QString& section, const QString& key)
{
    KeyPlace place;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            if (inSection)
                break;
            inSection = place.sectionLine < 0 && SameName(*name, section.trimmed());
            if (inSection)
                place.sectionLine = place.lastContent = i;
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            place.lastContent = i;
        if (const auto name = KeyName(lines[i]); name && SameName(*name, key.trimmed())) {
            place.keyLine = i;
            break;
        }
    }
    return place;
}

bool BreaksLine(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

}  // namespace

QString GetProfileString(const QString& path, const QString& section, const QString& key, const QString& def)
{
    const QStringList lines = ReadLines(path).value_or(QStringList());
    const KeyPlace place = Find(lines, section, key);
    if (place.keyLine < 0)
        return def.left(kProfileValueMaxLength);
    const QString& line = lines[place.keyLine];
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value.left(kProfileValueMaxLength);
}

bool WriteProfileString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty() || BreaksLine(section) || BreaksLine(key) || BreaksLine(value)
        || sectionName.contains(u']') || keyName.contains(u'=') || keyName.startsWith(u'[') || keyName.startsWith(u';'))
        return false;

    std::optional<QStringList> read = ReadLines(path);
    if (!read)
        return false;
    QStringList& lines = *read;
    const KeyPlace place = Find(lines, sectionName, keyName);
    const QString keyLine = keyName + u'=' + value;
    if (place.keyLine >= 0)
        lines[place.keyLine] = keyLine;
    else if (place.sectionLine >= 0)
        lines.insert(place.lastContent + 1, keyLine);
    else
        lines << u'[' + sectionName + u']' << keyLine;

    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    file.write(bytes);
    return file.commit();
}

QString DefaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kinvora.ini");
}

QString SerialDevicePath(const QString& settingsPath, int portNumber)
{
    if (portNumber < 1)
        return {};
    const QString device = GetProfileString(settingsPath, QStringLiteral("Kinvora Ports"),
                                            QStringLiteral("Port%1").arg(portNumber), QString());
    return device.isEmpty() ? QStringLiteral("/dev/ttyUSB%1").arg(portNumber - 1) : device;
}

}  // namespace kel
