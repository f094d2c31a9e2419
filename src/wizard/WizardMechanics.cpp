/*
 * Reads the mechanics catalogue, fills the mechanics page's two lists from it and works out a part
 * number's gear ratio. parse turns pipe-separated lines into series, gearbox codes and ratio rows.
 * load adds errors for an unreadable file or one with no series, and shipped keeps one loaded
 * copy. fill must run before choose, which reads the list's selected text to pick the part
 * numbers, title and picture.
 */
#include "WizardMechanics.h"

#include "ProgramFolder.h"

#include <QDir>
#include <algorithm>
#include <cstdint>
#include <QFile>

namespace kel {

namespace {

const QString kGearbox = QStringLiteral("Gearbox");
const QString kMotorOnly = QStringLiteral("Motor Only");
const QString kNonKel = QStringLiteral("Non Kel Mechanics");

// Rounds to nearest with ties to even, working on the magnitude so negatives round symmetrically:
// 25 gives 2, 35 gives 4, 26 gives 3, -35 gives -4.
std::int64_t divideTenHalfEven(std::int64_t x)
{
    const bool negative = x < 0;
    const std::int64_t m = negative ? -x : x;
    std::int64_t q = m / 10;
    const std::int64_t r = m % 10;
    if (r > 5 || (r == 5 && (q % 2) != 0))
        ++q;
    return negative ? -q : q;
}

}  // namespace

MechCatalogue MechCatalogue::parse(const QString& text)
{
    MechCatalogue c;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('|'));
        // split always yields at least one field, so f[0] exists. A series line needs exactly six
        // fields and is dropped without list text or part numbers; numbers that do not parse
        // become 0.
        if (f[0] == QLatin1String("series") && f.size() == 6) {
            MechSeries s{f[1], f[2], f[3].toInt(), f[4].toInt(), f[5].split(QLatin1Char(','), Qt::SkipEmptyParts)};
            if (!s.listText.isEmpty() && !s.partNumbers.isEmpty())
                c.series.push_back(s);
        } else if (f[0] == QLatin1String("gearbox") && f.size() == 2) {
            c.gearboxCodes = f[1].split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (f[0] == QLatin1String("ratio") && f.size() == 4) {
            bool okA = false, okB = false;
            const std::int64_t a = f[2].toLongLong(&okA);
            const std::int64_t b = f[3].toLongLong(&okB);
            // A repeated part number replaces its earlier row; a row with an unreadable term is
            // skipped.
            if (okA && okB)
                c.ratios.insert(f[1], {a, b});
        }
    }
    return c;
}

MechCatalogue MechCatalogue::load(const QString& path)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray text = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        MechCatalogue empty;
        empty.error = QStringLiteral("The mechanics catalogue \"%1\" cannot be read.").arg(path);
        return empty;
    }
    MechCatalogue c = parse(QString::fromUtf8(text));
    if (c.series.empty())
        c.error = QStringLiteral("The mechanics catalogue \"%1\" holds no mechanical systems.").arg(path);
    return c;
}

const MechCatalogue& MechCatalogue::shipped()
{
    // Loaded on the first call only, so a failed read stays failed for the rest of the run.
    static const MechCatalogue catalogue =
        load(QDir(ProgramFolder()).filePath(QString::fromLatin1(kMechCatalogueFile)));
    return catalogue;
}

GearRatio CalcGearRatio(const MechCatalogue& catalogue, const QString& partNumber, const QString& unit)
{
    GearRatio r;
    const auto it = catalogue.ratios.constFind(partNumber);
    if (it != catalogue.ratios.constEnd()) {
        // SetRatio keeps 32-bit terms.
        r.a = std::clamp<std::int64_t>(it->first, INT32_MIN, INT32_MAX);
        r.b = std::clamp<std::int64_t>(it->second, INT32_MIN, INT32_MAX);
    }
    if (unit == QLatin1String("inches")) {
    } else if (unit == QLatin1String("mm")) {
        // An inch is 25.4 mm, so a gets 10 and b gets 254: a 1:2 row becomes 10:508.
        r.a *= 10;
        r.b *= 254;
    } else if (unit == QLatin1String("cm")) {
        r.a *= 100;
        r.b *= 254;
    } else if (unit == QLatin1String("meters")) {
        r.a *= 10000;
        r.b *= 254;
    } else if (unit == QLatin1String("mils")) {
        r.b *= 1000;
    } else if (unit == QLatin1String("yards")) {
        r.a *= 36;
    } else if (unit == QLatin1String("feet")) {
        r.a *= 12;
    } else if (unit == QLatin1String("degrees")) {
        // Degrees and unknown units ignore the catalogue row.
        r = {1, 360};
    } else {
        r = {1, 1};
    }
    // Both terms are divided together to keep their ratio: 12345678:254 becomes 1234568:25, then
    // 123457:2. A minus sign counts toward the six characters.
    while (QString::number(r.a).size() > 6 || QString::number(r.b).size() > 6) {
        r.a = divideTenHalfEven(r.a);
        r.b = divideTenHalfEven(r.b);
    }
    return r;
}

void MechanicsPage::fill(const MechCatalogue& catalogue)
{
    lstMech.clear();
    for (const auto& s : catalogue.series)
        lstMech.items << s.listText;
    lstMech.items << kGearbox << kMotorOnly << kNonKel;
}

int MechanicsPage::choose(const MechCatalogue& catalogue)
{
    const QString text = lstMech.text();
    cboMechPN.clear();
    cboMechPN.enabled = true;
    int unit = 1;
    if (text == kMotorOnly || text == kNonKel) {
        cboMechPN.items << QStringLiteral("N/A");
        cboMechPN.enabled = false;
        mechTitle = text == kMotorOnly ? kMotorOnly : QStringLiteral("Non-Kel");
        picture = text == kMotorOnly ? 401 : 50;
    } else if (text == kGearbox) {
        cboMechPN.items = catalogue.gearboxCodes;
        mechTitle = kGearbox;
        picture = 111;
    } else {
        // A text that matches no series, such as an empty selection, leaves the part list empty
        // and keeps the previous title and picture; partText then ends up empty.
        for (const auto& s : catalogue.series) {
            if (s.listText != text)
                continue;
            cboMechPN.items = s.partNumbers;
            mechTitle = s.title;
            picture = s.picture;
            unit = s.defaultDistanceUnit;
            break;
        }
    }
    cboMechPN.selectChecked(0);
    partText = cboMechPN.text();
    return unit;
}

void MechanicsPage::selectPart(int position)
{
    // A position outside the list (a hand-edited project) shows the first entry.
    cboMechPN.selectChecked(position);
    partText = cboMechPN.text();
}

}  // namespace kel
