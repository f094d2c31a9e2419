/*
 * Builds the brace-enclosed comment for one setup record: the record's description, then, when its
 * ListDetails flag is set, ": " and a readable form of its value. BuildSetupParamComment chooses
 * that form by record: per-axis items looked up in a name list, option codes found in the value,
 * the power-up program's name, or the stop-scan events that are on. Other records with the flag
 * get ": " with nothing after it. The AppState overload only gathers the project's table,
 * controller type, axis count and program texts for the explicit one.
 */
#include "SetupComment.h"

#include "MotorCodes.h"
#include "NumberText.h"
#include "ProgramText.h"
#include "ProjectModel.h"

namespace kel {

namespace {

QString powerUpProgramDetails(const QString& value, const ProgramTextArray& programTexts)
{
    // The number is taken less one before rounding, as the program's 16-bit variable does.
    const std::int64_t n = RoundHalfEvenToInt(Val(value) - 1.0);
    // A value of 0, or anything that rounds below 1 after the subtraction, means no power-up
    // program.
    if (n < 0)
        return QStringLiteral("None");
    // Example: "3" gives slot 2; a slot past kProgramSlotCount, or a program without a name, reads
    // "No name".
    if (n < kProgramSlotCount) {
        QString text = programTexts[static_cast<std::size_t>(n)];
        const QString name = GetProgramName(text);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("No name");
}

// SN holds one 0/1 flag per stop-scan event in table order: name the events that are on.
QString stopScanDetails(const QString& value)
{
    const auto& events = GetTables().StopScanEventTable;
    QString details;
    // The loop stops at whichever is shorter, the value or the event table, so extra flags are
    // ignored.
    for (qsizetype i = 0; i < value.size() && i < static_cast<qsizetype>(events.size()); ++i) {
        // An event with an empty name is skipped even when its flag is 1.
        if (value[i] != u'1' || events[static_cast<std::size_t>(i)].Name.isEmpty())
            continue;
        if (!details.isEmpty())
            details += QStringLiteral(", ");
        details += events[static_cast<std::size_t>(i)].Name;
    }
    return details;
}

}  // namespace

void AppendAxisValueNames(QString& text, const SetupParameterTable& table, int recordIndex, int axisCount,
                          std::span<const QString> names)
{
    if (recordIndex < 0 || recordIndex >= kSetupParamCount)
        return;
    // Runs one item past the axis count: an axis whose item names nothing leaves the ", " of the
    // axis before it in place, which is how the comments have always looked.
    for (int d = 0; d <= axisCount; ++d) {
        // An empty item (an axis whose list showed no entry) names none.
        const QString item = GetAxisValue(recordIndex, table, d);
        // Example: with three names, item "2" appends names[2]; "5", "-1" or a blank item append
        // nothing for that axis.
        const std::int64_t k = item.trimmed().isEmpty() ? -1 : RoundHalfEvenToInt(Val(item));
        if (k < 0 || k >= static_cast<std::int64_t>(names.size()))
            continue;
        text += names[static_cast<std::size_t>(k)];
        // The last axis's name ends the text without a separator; if it named nothing, the extra
        // item at axisCount is tried and, when valid, is followed by a trailing ", ".
        if (d == axisCount - 1)
            return;
        text += QStringLiteral(", ");
    }
}

void AppendDefinedOptions(QString& text, const SetupParameterTable& table, int recordIndex,
                          std::span<const CodeRecord> codes)
{
    if (recordIndex < 0 || recordIndex >= kSetupParamCount)
        return;
    const QString& value = table[static_cast<std::size_t>(recordIndex)].Value;
    for (const CodeRecord& c : codes) {
        // Each code is searched for anywhere in the value, so it appears at most once and in table
        // order, not value order.
        if (c.Code.isEmpty() || !value.contains(c.Code))
            continue;
        // A separator is added only after an earlier item, never right after ": " or an existing
        // ", ".
        if (!text.isEmpty() && !text.endsWith(QStringLiteral(": ")) && !text.endsWith(QStringLiteral(", ")))
            text += QStringLiteral(", ");
        text += c.Code + u'=' + c.Name;
    }
}

QString BuildSetupParamComment(const SetupParameterTable& table, const QString& controllerType, int axisCount,
                               const ProgramTextArray& programTexts, int recordIndex)
{
    if (recordIndex < 0 || recordIndex >= kSetupParamCount)
        return QString();
    const SetupParameter& record = table[static_cast<std::size_t>(recordIndex)];
    QString comment = QStringLiteral(" {") + record.Description;
    if (record.ListDetails == 0)
        return comment + u'}';

    comment += QStringLiteral(": ");
    const Tables& t = GetTables();
    switch (recordIndex) {
    case rec::MT:
        // Motor types are named through GetMotorTypeName with the controller type, and the ", " is
        // kept even when an axis item is blank.
        for (int d = 0; d < axisCount; ++d) {
            if (d > 0)
                comment += QStringLiteral(", ");
            const QString item = GetAxisValue(rec::MT, table, d);
            if (!item.trimmed().isEmpty())
                comment += GetMotorTypeName(controllerType, item);
        }
        break;
    case rec::MR: AppendAxisValueNames(comment, table, recordIndex, axisCount, t.ResolutionList); break;
    case rec::AU: AppendAxisValueNames(comment, table, recordIndex, axisCount, t.AccelUnitNames); break;
    case rec::VU: AppendAxisValueNames(comment, table, recordIndex, axisCount, t.VelocityUnitNames); break;
    case rec::DU: AppendAxisValueNames(comment, table, recordIndex, axisCount, t.DistanceUnitNames); break;
    case rec::EM: AppendAxisValueNames(comment, table, recordIndex, axisCount, t.EncoderModeNames); break;
    case rec::OP: AppendDefinedOptions(comment, table, recordIndex, t.OptoTypeTable); break;
    case rec::ID: AppendDefinedOptions(comment, table, recordIndex, t.InputFunctionTable); break;
    case rec::OD: AppendDefinedOptions(comment, table, recordIndex, t.OutputFunctionTable); break;
    case rec::PU: comment += powerUpProgramDetails(record.Value, programTexts); break;
    case rec::SN: comment += stopScanDetails(record.Value); break;
    // Flagged records with no case here end in ": " before the closing brace.
    default: break;
    }
    return comment + u'}';
}

QString BuildSetupParamComment(const AppState& state, int recordIndex)
{
    const Project& p = state.project;
    return BuildSetupParamComment(p.SetupParameterTable, p.ControllerType, p.AxisCount, p.ProgramTexts, recordIndex);
}

}  // namespace kel
