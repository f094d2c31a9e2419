/*
 * Reads a unit table into rows_ (each row's name and factor) and units_ (the names offered, up to
 * the first row whose column 1 is 0). It keeps the value in the first unit as base_ and shows it
 * as base_ times the chosen unit's factor. If the read fails, the user is told the path and the
 * reason and both lists stay empty, so chooseUnit then ignores any index.
 */
#include "UnitsConverter.h"

#include "EntryRules.h"
#include "NumberText.h"
#include "Recordset.h"

#include <QDir>

#include <cmath>
#include <utility>

namespace kel {

namespace {

// A column value as a number; NULL and text that is not a number give NaN.
double NumberOf(const QVariant& v)
{
    if (v.isNull())
        return std::nan("");
    bool ok = false;
    // Text columns are trimmed and parsed; other types go through QVariant's own conversion.
    const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok ? d : std::nan("");
}

}  // namespace

UnitsConverter::UnitsConverter(Prompts& prompts, QString programFolder)
    : prompts_(prompts), programFolder_(std::move(programFolder))
{
}

bool UnitsConverter::usable(double factor) const
{
    return std::isfinite(factor) && factor != 0;
}

bool UnitsConverter::open(const ConverterHandOver& handOver)
{
    rows_.clear();
    units_.clear();
    unitIndex_ = -1;
    const QString path = QDir(programFolder_).filePath(handOver.database);
    QString why;
    {
        Database db;
        Recordset rs;
        if (!db.open(path))
            why = db.errorString();
        else if (!rs.open(db, handOver.table))
            why = rs.errorString();
        else if (rs.columnNames().size() < 3 || !rs.hasColumn(QStringLiteral("UnitType")))
            why = QStringLiteral("its table \"%1\" lacks the columns of a unit table").arg(handOver.table);
        else if (rs.recordCount() == 0)
            why = QStringLiteral("its table \"%1\" has no row").arg(handOver.table);
        if (why.isEmpty()) {
            const int nameColumn = rs.columnIndex(QStringLiteral("UnitType"));
            bool listing = true;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                // The factor goes through NumberOf, so a NULL factor becomes NaN, which usable
                // rejects.
                rows_.push_back({rs.value(nameColumn).toString(), NumberOf(rs.value(2))});
                // The list ends at the first row whose column 1 is 0, or at the last row.
                if (listing) {
                    units_.append(rs.value(0).toString());
                    const double more = NumberOf(rs.value(1));
                    // The row that ends the list is still listed: with column 1 values 1, 1, 0, 1
                    // there are three units, while all four rows go into rows_.
                    listing = !(more == 0 || std::isnan(more));
                }
            }
        }
    }
    if (!why.isEmpty()) {
        prompts_.tell(QString(), QStringLiteral("The unit conversion data cannot be read from %1: %2.").arg(path, why),
                      PromptIcon::Critical);
        return false;
    }
    // With base_ at 0, chooseUnit(0) converts nothing. The handed value is set afterwards, so it
    // never passes through text rounding.
    base_ = 0;
    factor_ = 1;
    chooseUnit(0);
    base_ = handOver.value;
    valueText_ = FormatPlain(base_);
    return true;
}

QString UnitsConverter::shownText() const
{
    const double shown = base_ * factor_;
    // A NaN or infinite product is shown as empty text.
    return std::isfinite(shown) ? FormatPlain(shown) : QString();
}

void UnitsConverter::chooseUnit(int index)
{
    if (index < 0 || index >= units_.size())
        return;
    unitIndex_ = index;
    for (const Unit& u : rows_) {
        // The first row with the chosen name gives the factor. When no row matches, unitIndex_
        // changes but factor_ and base_ stay as they were.
        if (u.name != units_[index])
            continue;
        factor_ = u.factor;
        // base_ is recomputed from the text shown, so the value handed back is the one displayed
        // in this unit.
        valueText_ = shownText();
        // A factor of 0 or no number at all cannot be divided by: the value stays as it was.
        if (usable(factor_) && !valueText_.isEmpty())
            base_ = Val(valueText_) / factor_;
        return;
    }
}

void UnitsConverter::valueTyped(const QString& text)
{
    const std::optional<double> v = ReadEntryNumber(text);
    // Text that is not a number puts back the value in the current unit and leaves base_
    // unchanged.
    if (!v || !std::isfinite(*v)) {
        valueText_ = shownText();
        return;
    }
    valueText_ = text;
    // With factor 2, typing "30" makes base_ 15. With a factor of 0 or NaN the text is kept, but
    // base_ is unchanged.
    if (usable(factor_))
        base_ = *v / factor_;
}

}  // namespace kel
