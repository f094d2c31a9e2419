#pragma once
// The mechanics page of the command-language controllers: the catalogue of series, gearbox codes
// and ratio rows (data/wizard-mechanics.txt, read once), the list and part-number box as list
// models, and the gear ratio of a part number in the distance unit of the units page.
#include "WizardUnits.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

namespace kel {

struct MechSeries {
    QString listText;
    QString title;
    int picture = 0;
    int defaultDistanceUnit = 1;
    QStringList partNumbers;
};

struct MechCatalogue {
    std::vector<MechSeries> series;
    QStringList gearboxCodes;
    QHash<QString, std::pair<std::int64_t, std::int64_t>> ratios;  // part number -> A revs : B inches

    // Why the catalogue could not be read, naming its file; empty when it was read. An empty
    // catalogue leaves the list with its three fixed entries only.
    QString error;

    // Lines of the catalogue text; lines of unknown kind and comments are skipped.
    static MechCatalogue parse(const QString& text);
    // The catalogue file; a file that is missing, cannot be read or holds no series is empty,
    // with `error` set.
    static MechCatalogue load(const QString& path);
    // The program folder's catalogue, read once.
    static const MechCatalogue& shipped();
    static QString loadError() { return shipped().error; }
};

inline constexpr char kMechCatalogueFile[] = "wizard-mechanics.txt";

struct GearRatio {
    std::int64_t a = 1;
    std::int64_t b = 1;
    QString text() const { return QString::number(a) + QLatin1Char(':') + QString::number(b); }
};

// CalcGearRatio: the part number's row (1 : 1 without one), scaled from inches to the distance
// unit, then both terms divided by ten (halves to even) while either has more than six digits.
// The terms are 64-bit so the "meters" scaling of a large row does not overflow.
GearRatio CalcGearRatio(const MechCatalogue& catalogue, const QString& partNumber, const QString& distanceUnit);

// The page's two lists and what a choice in the mechanics list shows.
struct MechanicsPage {
    ChoiceList lstMech;
    ChoiceList cboMechPN;  // its text can be typed: partText is what the box shows
    QString partText;
    QString mechTitle;
    int picture = 0;

    // Empties the list and adds the series, then "Gearbox", "Motor Only", "Non Kel Mechanics".
    void fill(const MechCatalogue& catalogue);
    // lstMech_Click without the unit proposal: the part-number box, the title and the picture of
    // the selected entry. Returns the entry's default distance unit.
    int choose(const MechCatalogue& catalogue);
    void selectPart(int position);
};

}  // namespace kel
