/*
 * Formats and parses the text lines that store a drive's setup in a project file: parameter lines
 * "(object,record)name - value", the scan time, stored moves, test speeds and numeric precision.
 * On the writing side, WriteDriveParamLine walks the records' Next chain, and ValueText and
 * parseValue mirror each other record by record. DriveFileReader takes raw lines in file order and
 * holds each parameter line in pending_ until a non-continuation line arrives. Only then does it
 * parse the line, so finish() must follow the last line or the final parameter line is lost.
 */
#include "DriveProjectLines.h"

#include "DriveObjects.h"
#include "DriveParamTable.h"
#include "NumberText.h"
#include "ProgramText.h"
#include "ProjectFileWriter.h"
#include "TextFile.h"

#include <QStringList>

#include <cmath>

namespace kel {

namespace {

// Record indexes the file writes in a form of their own.
namespace r {
// These indexes select the per-record formatting in ValueText and the parsing in parseValue; any
// other record is written and read as a plain number.
constexpr int GearRatio = 1, Resolution = 2, Direction = 3, SmoothingFF = 4, SmoothingGain = 5, Shutdown = 6,
              StopRate = 7, StopMode = 8, IdleMode = 9, MotorName = 10, RotorInertia = 12, ToothCount = 15,
              MechSystem = 16, RatedTorque = 18, OperatingCurrent = 19, RatedCurrent = 20, EncoderResolution = 21,
              Saturation = 26, AntiResA = 30, JogHigh = 32, JogLow = 33, JogAccel = 34, ScanTime = 39,
              ParaBlockFirst = 41, ParaBlockLast = 60, MoveFirst = 61, MoveLast = 72, IdleCurrent = 85, MoveUnit = 86,
              MultiStepping = 87, PartNumber = 88, MechLength = 89, Load = 90, AntiResB = 83, InputPolarity = 120,
              OutputPolarity = 121, InputDefinitions = 122, OutputDefinition = 123;
}  // namespace r

// Objects whose values the file does not keep.
bool HasNoLine(int objectId)
{
    namespace o = drive_object;
    return objectId == o::Component1A || objectId == o::Component1B || objectId == o::VelocityCommand
        || objectId == o::Component3 || (objectId >= o::Component2 && objectId <= o::ParaBlockLast);
}

// Rounds the mode half-even, then tests the mask: mode 6 has bit 2 set and bit 1 clear.
bool ProfilingBit(double mode, int bit)
{
    return (RoundHalfEvenToInt(mode) & bit) != 0;
}

// Accelerations with 1 or 3 decimals, velocities with 2 or 5, whole numbers in steps.
QString MotionText(const DriveSetup& s, double v, int normal, int extended)
{
    if (s.MoveUnit == move_unit::Steps)
        return FormatInteger(v);
    return FormatDecimals(v, s.NumericPrecision ? extended : normal);
}

// Writes four characters, bit 0 first; with invertHigh, bits 2 and 3 are written inverted, so
// value 1 gives "1011".
QString Bits(std::int64_t value, bool invertHigh)
{
    QString text;
    for (int bit = 0; bit < 4; ++bit) {
        bool set = (value >> bit) & 1;
        if (invertHigh && bit >= 2)
            set = !set;
        text += set ? u'1' : u'0';
    }
    return text;
}

// Low nibble then high nibble of each byte, low byte first, each in decimal.
QString Nibbles(std::int64_t value, int bytes)
{
    // Each nibble is written as QString::number of its value: value 0x21 in one byte gives "1"
    // then "2", so "12".
    QString text;
    for (int i = 0; i < bytes * 2; ++i)
        text += QString::number((value >> (4 * i)) & 15);
    return text;
}

int NibbleBytes(const StepParamRec& rec)
{
    return qBound(0, static_cast<int>(rec.Size), 4);
}

QString ValueText(const AppState& state, int index, const StepParamRec& rec)
{
    const DriveSetup& s = state.drive.setup;
    const double v = rec.Value;
    switch (index) {
    case r::Resolution:
    case r::Direction:
    case r::SmoothingFF:
    case r::Shutdown:
    case r::ToothCount:
    case r::EncoderResolution:
    case r::MechSystem:
    case r::PartNumber:
    case r::MoveUnit:
    case r::AntiResA: return FormatInteger(v);
    // The ",1" or ",0" suffix carries bit 2 of the profiling mode; the reader turns ",1" back into
    // ProfilingMode 2.
    case r::SmoothingGain: return FormatInteger(v) + u',' + (ProfilingBit(s.ProfilingMode, 2) ? u'1' : u'0');
    // Writes only bit 1 of the profiling mode, not the record's own value.
    case r::MultiStepping: return ProfilingBit(s.ProfilingMode, 1) ? QStringLiteral("1") : QStringLiteral("0");
    case r::StopRate:
    case r::JogAccel: return MotionText(s, v, 1, 3);
    case r::JogHigh:
    case r::JogLow: return MotionText(s, v, 2, 5);
    // Stop and idle mode write the setup's delay when enabled and 0 otherwise, which the reader
    // takes back as disabled.
    case r::StopMode: return s.StopModeEnabled ? FormatInteger(s.StopModeDelay) : QStringLiteral("0");
    case r::IdleMode: return s.IdleModeEnabled ? FormatDecimals(s.IdleModeDelay, 1) : QStringLiteral("0");
    case r::IdleCurrent: return FormatPlain(v);
    case r::RotorInertia: return FormatDecimals(v, 3);
    case r::RatedTorque:
    case r::OperatingCurrent:
    case r::RatedCurrent:
    case r::Saturation: return FormatDecimals(v, 2);
    case r::GearRatio: return FormatPlain(s.GearRatioMotorRevs) + u':' + FormatPlain(s.GearRatioDistance);
    case r::MechLength: {
        // Split into a high and a low byte: 1000 gives "3,232", and the reader rebuilds it as 3 *
        // 256 + 232.
        const std::int64_t whole = RoundHalfEvenToInt(v);
        const std::int64_t high = whole / 256;
        return QString::number(high) + u',' + QString::number(whole - high * 256);
    }
    // The drive holds a load with up to three decimals (below 1): the file keeps them all.
    case r::Load: return FormatDecimalsRange(v, 1, 3);
    case r::AntiResB: return FormatDecimals(v, 1);
    case r::InputPolarity: return Bits(RoundHalfEvenToInt(v), true);
    case r::OutputPolarity: return Bits(RoundHalfEvenToInt(v), false);
    case r::InputDefinitions:
    case r::OutputDefinition: return Nibbles(RoundHalfEvenToInt(v), NibbleBytes(rec));
    default: {
        // Whole numbers stay plain; anything with a decimal point gets one to three decimals.
        const QString plain = FormatPlain(v);
        return plain.contains(u'.') ? FormatDecimalsRange(v, 1, 3) : plain;
    }
    }
}

QString MoveTypeText(std::int32_t type)
{
    if (type == move_type::Incremental)
        return QStringLiteral("DI");
    if (type == move_type::HomeNegative || type == move_type::HomePositive)
        return QStringLiteral("HOME");
    return QStringLiteral("DA");
}

// Where the value of a line begins: after its first "- ", or at the end of a line whose empty
// value lost its space to the trimming (an empty motor name). -1 when there is no separator.
qsizetype ValueStart(const QString& line)
{
    const qsizetype dash = line.indexOf(QLatin1String("- "));
    if (dash >= 0)
        return dash + 2;
    // The trimmed "(10,10)Motor Type -" gives the line's length, so ValuePart returns an empty
    // value.
    return line.endsWith(QLatin1String(" -")) ? line.size() : -1;
}

std::optional<QString> ValuePart(const QString& line)
{
    const qsizetype start = ValueStart(line);
    if (start < 0)
        return std::nullopt;
    return line.mid(start);
}

// The writer's continuation of a wrapped line: four spaces and the rest of a value. An indented
// line of its own (a hand-edited file) starts a line of its own.
bool IsContinuation(const QString& rawLine)
{
    return rawLine.startsWith(QLatin1String("    ")) && !TrimSpaces(rawLine).startsWith(u'(');
}

}  // namespace

std::optional<QString> DriveParamLineText(const AppState& state, int index)
{
    if (index < 0 || index >= kStepParamRecordCount)
        return std::nullopt;
    const StepParamRec& rec = state.drive.StepParamTable[static_cast<std::size_t>(index)];
    if (HasNoLine(rec.ObjectId))
        return std::nullopt;
    const QString head = u'(' + QString::number(rec.ObjectId) + u',' + QString::number(index) + u')';
    // The motor name is the value here, behind the fixed label "Motor Type"; the reader keeps at
    // most its first ten characters as the record's name.
    if (index == r::MotorName)
        return head + QStringLiteral("Motor Type - ") + rec.Name;
    return head + rec.Name + QStringLiteral(" - ") + ValueText(state, index, rec);
}

void WriteDriveParamLine(const AppState& state, std::int16_t& index, TextOutFile* out)
{
    const std::int16_t record = index;
    // An out-of-range index ends the walk by setting it to 0.
    if (record < 0 || record >= kStepParamRecordCount) {
        index = 0;
        return;
    }
    // Advanced before writing, so the walk continues through records with no line and when out is
    // null.
    index = state.drive.StepParamTable[static_cast<std::size_t>(record)].Next;
    if (!out)
        return;
    if (const std::optional<QString> line = DriveParamLineText(state, record))
        WriteWrappedLine(*line, *out);
}

QString ScanTimeLineText(const DriveState& drive)
{
    // ScanTime counts 0.3 ms units: 10 is written as "3.0", and the reader's 3.0 / 0.3 rounds back
    // to 10.
    return QStringLiteral("(39,39)Move Select Input Scan Time (ms) - ") + FormatDecimals(drive.moves.ScanTime * 0.3, 1);
}

QString StoredMoveLineText(const DriveState& drive, int move, MoveLineFor use)
{
    const DriveSetup& s = drive.setup;
    const StoredMoveSet& m = drive.moves;
    // The slot index is clamped to 1..kStoredMoveSlots, while the record number 60 + move uses
    // move as given, so move 1 is record 61.
    const auto i = static_cast<std::size_t>(qBound(1, move, kStoredMoveSlots) - 1);
    const QString record = QString::number(60 + move);
    // Only the file gets the "-" before a negative home move's velocity; parseStoredMove reads it
    // back as the home direction and stores the velocity unsigned.
    const bool homeNegative = m.MoveTypes[i] == move_type::HomeNegative && use == MoveLineFor::File;
    return u'(' + record + u',' + record + QStringLiteral(")Stored Move Profile") + QString::number(move)
        + QStringLiteral(" - ") + MotionText(s, m.ProjectMoveAccels[i], 1, 3) + u','
        + MotionText(s, m.ProjectMoveDecels[i], 1, 3) + u',' + (homeNegative ? QStringLiteral("-") : QString())
        + MotionText(s, m.ProjectMoveVelocities[i], 2, 5) + u',' + MotionText(s, m.ProjectMoveDistances[i], 3, 5) + u','
        + MoveTypeText(m.MoveTypes[i]);
}

QString TestSpeedLineText(const DriveState& drive, int number)
{
    const double speed = drive.setup.RecTestSpeeds[static_cast<std::size_t>(qBound(1, number, 3) - 1)];
    return QStringLiteral("{ *TestSpeedRec(%1) - ").arg(number) + FormatDecimalsRange(speed, 1, 2)
        + QStringLiteral(" }");
}

QString NumericPrecisionLineText(const DriveState& drive)
{
    return QStringLiteral("{ Numeric Precision - ") + (drive.setup.NumericPrecision ? u'1' : u'0')
        + QStringLiteral(" }");
}

// --- reading ---

DriveFileReader::DriveFileReader(AppState& state) : state_(state) {}

void DriveFileReader::addLine(const QString& rawLine)
{
    // Only a held parameter line can be continued; an indented line with nothing held is handled
    // as an ordinary line.
    if (!pending_.isEmpty() && IsContinuation(rawLine)) {
        pending_ += rawLine.mid(4);
        return;
    }
    // Flushing the held line first keeps lines parsed in file order.
    finish();
    const QString line = TrimSpaces(rawLine);
    if (line.startsWith(u'('))
        pending_ = rawLine;  // a wrapped value may follow, after the space the line broke at
    else if (!line.isEmpty())
        parseLine(line);
}

void DriveFileReader::finish()
{
    if (pending_.isEmpty())
        return;
    const QString line = TrimSpaces(pending_);
    pending_.clear();
    parseLine(line);
}

void DriveFileReader::parseLine(const QString& line)
{
    if (line.startsWith(QLatin1String("{ *TestSpeed"))) {
        parseTestSpeed(line);
    } else if (line.startsWith(QLatin1String("{ Numeric"))) {
        if (line.size() < 3)
            return;
        // The digit sits third from the end, since "{ Numeric Precision - 1 }" ends in "1 }"; any
        // other character leaves the precision unchanged.
        const QChar c = line[line.size() - 3];
        if (c == u'0')
            state_.drive.setup.NumericPrecision = false;
        else if (c >= u'1' && c <= u'9')
            state_.drive.setup.NumericPrecision = true;
    } else if (line.startsWith(u'(')) {
        parseParameter(line);
    }
}

void DriveFileReader::parseTestSpeed(const QString& line)
{
    const qsizetype open = line.indexOf(u'(');
    if (open < 0 || open + 1 >= line.size())
        return;
    // Takes the digit right after the first "(": "{ *TestSpeedRec(2) - ..." gives 2.
    const int number = line[open + 1].unicode() - u'0';
    if (number < 1 || number > 3)
        return;
    const std::optional<QString> value = ValuePart(line);
    if (!value)
        return;
    std::array<double, 4>& speeds = state_.drive.setup.RecTestSpeeds;
    speeds[static_cast<std::size_t>(number - 1)] = Val(*value);
    static constexpr int kPresence[] = {1, 2, 4};
    // speeds[3] sums the presence bits 1, 2 and 4 of the lines read, so one line of each number
    // adds 7.
    speeds[3] += kPresence[number - 1];
}

void DriveFileReader::parseParameter(const QString& line)
{
    const qsizetype comma = line.indexOf(u',');
    const qsizetype close = line.indexOf(u')');
    if (comma < 0 || close < comma)
        return;
    // The record index sits between the first comma and the first ")", so "(5,12)Rotor Inertia -
    // 0.125" gives 12; record 0 and indexes past the table are dropped.
    const std::int64_t index = RoundHalfEvenToInt(Val(line.mid(comma + 1, close - comma - 1)));
    if (index < 1 || index >= kStepParamRecordCount)
        return;
    const int i = static_cast<int>(index);
    // The scan time and stored move lines keep their names out of the table, since the writer
    // builds those names itself.
    if (i != r::ScanTime && (i < r::MoveFirst || i > r::MoveLast)) {
        // The name runs from the ")" to the " - " before the value.
        const qsizetype start = ValueStart(line);
        // start - 2 is the dash, so the name runs from after ")" to before the dash ("Rotor
        // Inertia " before the trailing space is chopped). With no separator, the whole rest of
        // the line is the name.
        QString name = start < 0 ? line.mid(close + 1) : line.mid(close + 1, start - 2 - close - 1);
        if (start >= 0 && name.endsWith(u' '))
            name.chop(1);
        state_.drive.StepParamTable[static_cast<std::size_t>(i)].Name = name;
    }
    parseValue(line, i);
}

void DriveFileReader::parseValue(const QString& line, int index)
{
    const std::optional<QString> valuePart = ValuePart(line);
    if (!valuePart)
        return;
    const QString& text = *valuePart;
    DriveState& d = state_.drive;
    DriveSetup& s = d.setup;
    StepParamRec& rec = d.StepParamTable[static_cast<std::size_t>(index)];
    const qsizetype comma = text.indexOf(u',');

    if (index >= r::MoveFirst && index <= r::MoveLast) {
        // Records 61 to 72 map to moves 0 to 11; parseStoredMove ignores those at or beyond
        // kStoredMoveSlots.
        parseStoredMove(text, index - r::MoveFirst);
        return;
    }
    if (index >= r::ParaBlockFirst && index <= r::ParaBlockLast) {
        // Reads up to four 8-digit hex words; the first group that is short or not hex stops the
        // loop and earlier words stay. For example, "0000000AFFFFFFFF" stores 10 and then the bits
        // of 0xFFFFFFFF.
        for (int g = 0; g < 4; ++g) {
            bool ok = false;
            const std::uint32_t word = text.mid(8 * g, 8).toUInt(&ok, 16);
            if (!ok || text.mid(8 * g, 8).size() != 8)
                break;
            s.ParaBlock[static_cast<std::size_t>(index - r::ParaBlockFirst)][static_cast<std::size_t>(g)] =
                static_cast<std::int32_t>(word);
        }
        return;
    }
    switch (index) {
    case r::GearRatio: {
        const qsizetype colon = text.indexOf(u':');
        // With no colon, left(-1) returns the whole text, so only the motor revs change and the
        // distance keeps its value.
        s.GearRatioMotorRevs = Val(text.left(colon));
        if (colon >= 0)
            s.GearRatioDistance = Val(text.mid(colon + 1));
        break;
    }
    case r::SmoothingGain:
        rec.Value = Val(text);
        if (comma >= 0)
            s.ProfilingMode = Val(text.mid(comma + 1)) * 2;
        break;
    case r::MultiStepping:
        if (!text.isEmpty())
            rec.Value =
                static_cast<double>(RoundHalfEvenToInt(s.ProfilingMode) | RoundHalfEvenToInt(Val(text.right(1))));
        break;
    case r::StopMode:
        rec.Value = Val(text);
        s.StopModeEnabled = rec.Value != 0;
        break;
    case r::IdleMode:
        rec.Value = Val(text);
        s.IdleModeEnabled = rec.Value != 0;
        break;
    case r::MotorName: rec.Name = text.left(10); break;
    // Rebuilds the writer's high,low split; with no comma, the text alone is scaled by 256.
    case r::MechLength: rec.Value = Val(text) * 256 + (comma >= 0 ? Val(text.mid(comma + 1)) : 0); break;
    case r::InputPolarity:
    case r::OutputPolarity: {
        std::int64_t value = 0;
        // Reads at most four characters, bit 0 first, and any character other than "1" is a clear
        // bit before the input inversion. So "1011" reads back as 1 for InputPolarity.
        for (int bit = 0; bit < 4 && bit < text.size(); ++bit) {
            bool set = text[bit] == u'1';
            if (index == r::InputPolarity && bit >= 2)
                set = !set;
            if (set)
                value |= std::int64_t(1) << bit;
        }
        rec.Value = static_cast<double>(value);
        break;
    }
    case r::InputDefinitions:
    case r::OutputDefinition: {
        std::int64_t value = 0;
        const int nibbles = 2 * NibbleBytes(rec);
        // One character per nibble, low nibble first; a non-digit contributes 0.
        for (int i = 0; i < nibbles && i < text.size(); ++i) {
            const int digit = text[i].unicode() - u'0';
            if (digit >= 0 && digit <= 9)
                value |= std::int64_t(digit) << (4 * i);
        }
        rec.Value = static_cast<double>(value);
        break;
    }
    case r::ScanTime: d.moves.ScanTime = RoundToInt32(Val(text) / 0.3); break;
    default: rec.Value = Val(text); break;
    }
}

void DriveFileReader::parseStoredMove(const QString& value, int move)
{
    if (move < 0 || move >= kStoredMoveSlots)
        return;
    const auto i = static_cast<std::size_t>(move);
    StoredMoveSet& m = state_.drive.moves;
    const QStringList fields = value.split(u',');
    if (fields.size() > 0)
        m.ProjectMoveAccels[i] = Val(fields[0]);
    if (fields.size() > 1)
        m.ProjectMoveDecels[i] = Val(fields[1]);
    // The velocity is stored without its sign; the sign only marks the home direction below.
    if (fields.size() > 2)
        m.ProjectMoveVelocities[i] = std::fabs(Val(fields[2]));
    if (fields.size() > 3)
        m.ProjectMoveDistances[i] = Val(fields[3]);
    std::int32_t type = move_type::Incremental;
    if (value.endsWith(QLatin1String("DA"))) {
        type = move_type::Absolute;
    } else if (value.endsWith(QLatin1String("HOME"))) {
        // A home move is negative when its third field starts with "-" after trimming; any ending
        // other than "DA" or "HOME" stays incremental.
        const bool negative = fields.size() > 2 && TrimSpaces(fields[2]).startsWith(u'-');
        type = negative ? move_type::HomeNegative : move_type::HomePositive;
    }
    m.MoveTypes[i] = type;
}

}  // namespace kel
