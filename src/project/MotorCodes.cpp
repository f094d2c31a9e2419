/*
 * Translates between the MT and MR items of a setup table and the motor and resolution texts shown
 * for them, all through the shared tables of GetTables. A servo code is found in the catalogue's
 * parallel name and code arrays. A linear motor is a negative code from -1 to -56 that also
 * carries its encoder resolution. Controllers without the catalogue know only two motor codes. For
 * a catalogue controller, the code that GetMotorTypeCode gives for a servo or linear name reads
 * back through GetMotorTypeName as the same name.
 */
#include "MotorCodes.h"

#include "LookupTables.h"
#include "NumberText.h"

namespace kel {

namespace {

constexpr int kLinearCodeCount = 56;  // linear motor codes run from -1 to -56

bool hasServoCatalogue(const QString& controllerType)
{
    // Only these two controller types use the servo and linear catalogue.
    return controllerType == u"Q3140" || controllerType == u"Q3150";
}

std::int64_t readCode(const QString& text)
{
    return RoundHalfEvenToInt(Val(text));
}

}  // namespace

QString GetMotorTypeName(const QString& controllerType, const QString& code)
{
    const std::int64_t c = readCode(code);
    // Other controllers know only codes 10 and 11. A catalogue controller reads those same codes
    // as servo motors instead.
    if (!hasServoCatalogue(controllerType)) {
        if (c == 10)
            return QStringLiteral("Stepper");
        if (c == 11)
            return QStringLiteral("Indexer");
        return QStringLiteral("?");
    }
    const Tables& t = GetTables();
    // Codes -1..-56 index LinearMotorNames directly. Entry 0 is never reached, because code 0
    // takes the servo path, where it names "None". Example: -14 goes to entry 14, "KL-120 240V".
    if (c < 0) {
        // A code below the catalogue names no motor, like an unknown servo code.
        if (c < -kLinearCodeCount)
            return QString();
        return t.LinearMotorNames[static_cast<std::size_t>(-c)];
    }
    for (std::size_t i = 0; i < t.ServoMotorCodes.size(); ++i) {
        if (t.ServoMotorCodes[i] == c)
            return t.ServoMotorNames[i];
    }
    // A code that is not in the catalogue gives an empty name, not "?".
    return QString();
}

QString GetMotorTypeName(const AppState& state, const QString& code)
{
    return GetMotorTypeName(state.project.ControllerType, code);
}

QString GetMotorTypeCode(const QString& name, const QString& resolutionText)
{
    const Tables& t = GetTables();
    for (std::size_t i = 0; i < t.ServoMotorNames.size(); ++i) {
        if (t.ServoMotorNames[i] == name)
            return QString::number(t.ServoMotorCodes[i]);
    }
    // Entry 0 of the linear list is a blank placeholder: an empty name is no linear motor
    // (matching it would turn "no selection" plus a resolution into a real motor code).
    if (!name.isEmpty()) {
        for (std::size_t j = 1; j < t.LinearMotorNames.size(); ++j) {
            if (t.LinearMotorNames[j] != name)
                continue;
            // d adds 0, 2, 4 or 6 for resolution entries 0..3, and text that matches none of
            // entries 1..3 counts as entry 0. Example: "KL-120 240V" is first found at j = 10, and
            // with resolution entry 2 the code is -(10 + 4) = -14.
            int d = 0;
            if (resolutionText == t.LinearResolutionList[1])
                d = 2;
            else if (resolutionText == t.LinearResolutionList[2])
                d = 4;
            else if (resolutionText == t.LinearResolutionList[3])
                d = 6;
            return QString::number(-(static_cast<int>(j) + d));
        }
    }
    // These two names are checked only after both catalogues, and any other unknown name gives
    // "0".
    if (name == u"Stepper")
        return QStringLiteral("10");
    if (name == u"Indexer")
        return QStringLiteral("11");
    return QStringLiteral("0");
}

QString GetMotorResolutionText(const QString& mrItem, const QString& mtItem)
{
    const Tables& t = GetTables();
    QString result = QStringLiteral("0");
    const std::int64_t r = readCode(mrItem);
    if (r >= 0 && r < static_cast<std::int64_t>(t.ResolutionList.size()))
        result = t.ResolutionList[static_cast<std::size_t>(r)];
    const std::int64_t m = readCode(mtItem);
    if (m >= -kLinearCodeCount && m <= -1)
        result = t.LinearResolutionList[static_cast<std::size_t>(((-m - 1) % 8) / 2)];
    return result;
}

QString GetMotorResolutionCode(const QString& resolutionText)
{
    const Tables& t = GetTables();
    QString result;
    for (std::size_t i = 0; i < t.ResolutionList.size(); ++i) {
        if (t.ResolutionList[i] == resolutionText)
            result = QString::number(i);
    }
    // The loop runs over the four codes, so the list's fifth, empty entry never matches. A linear
    // match is checked last and overrides a standard one.
    for (std::size_t i = 0; i < t.LinearResolutionCodes.size(); ++i) {
        if (t.LinearResolutionList[i] == resolutionText)
            result = t.LinearResolutionCodes[i];
    }
    return result;
}

QString ResolutionTextForCode(int code)
{
    const Tables& t = GetTables();
    if (code >= 0 && code < static_cast<int>(t.ResolutionList.size()))
        return t.ResolutionList[static_cast<std::size_t>(code)];
    // Codes 0..12 are list indexes. The linear codes are checked only outside that range, by the
    // integer value of their code texts, so 100 gives entry 2.
    for (std::size_t i = 0; i < t.LinearResolutionCodes.size(); ++i) {
        if (t.LinearResolutionCodes[i].toInt() == code)
            return t.LinearResolutionList[i];
    }
    return QString();
}

int SelectResolutionIndex(const QStringList& entries, int code)
{
    const QString wanted = ResolutionTextForCode(code);
    // Returns 0 both when the code names no resolution and when the list lacks its text.
    if (wanted.isEmpty())
        return 0;
    const qsizetype i = entries.indexOf(wanted);
    return i < 0 ? 0 : static_cast<int>(i);
}

}  // namespace kel
