#include "ProjectModel.h"

#include "ControllerTypes.h"
#include "DriveParamTable.h"
#include "ProjectBaseline.h"
#include "ProjectFileName.h"
#include "SetupCommands.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace kel {

namespace {

bool InRange(int index)
{
    return index >= 0 && index < kSetupParamCount;
}

}  // namespace

const QString& SetupMnemonic(int recordIndex)
{
    static const std::array<QString, kSetupCommandCount> mnemonics = [] {
        std::array<QString, kSetupCommandCount> m;
        for (std::size_t i = 0; i < kSetupCommandCount; ++i)
            m[i] = QString::fromLatin1(SetupCommands()[i].mnemonic);
        return m;
    }();
    static const QString none;
    return recordIndex >= 0 && recordIndex < static_cast<int>(kSetupCommandCount)
        ? mnemonics[static_cast<size_t>(recordIndex)]
        : none;
}

void ResetProject(AppState& state)
{
    Project& p = state.project;
    SetProjectFileName(state, QStringLiteral("untitled.kel"));
    ForgetProjectBaselines(state);
    // The project the user chose not to save is gone now.
    if (p.SaveDeclined)
        p.ProjectModified = false;
    p.SaveDeclined = false;
    if (p.CurrentProgramIndex < 0 || p.CurrentProgramIndex > 400)
        p.CurrentProgramIndex = 0;

    if (p.ControllerFamily == kFamilyTravix) {
        FillDriveParamTable(state.drive);
        return;
    }
    if (p.ControllerFamily >= 0)
        return;

    auto& t = p.SetupParameterTable;
    for (std::size_t i = 0; i < kSetupCommandCount; ++i) {
        const SetupCommand& command = SetupCommands()[i];
        t[i].Mnemonic = SetupMnemonic(static_cast<int>(i));
        if (command.resetValue != kKeptValue)
            t[i].Value = QString::fromLatin1(command.resetValue);
        if (command.listDetails)
            t[i].ListDetails = -1;
    }
    for (auto& text : p.ProgramTexts)
        text.clear();
}

void StartNewProject(AppState& state)
{
    ResetProject(state);
    Project& p = state.project;
    p.FirmwareRevision.clear();
    p.AmpBoardRevision.clear();
    p.IOBoardRevision.clear();
}

void SetControllerType(AppState& state, const QString& type)
{
    state.project.ControllerType = type;
    state.link.BaudRate = LinkBaudRateForType(type);
    state.link.Handshaking = LinkHandshakingForType(type);
}

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whether the quote at `at` ends its item: only blanks before the next comma or the end.
bool EndsItem(const QString& value, qsizetype at)
{
    for (++at; at < value.size() && IsBlank(value[at]); ++at) {
    }
    return at == value.size() || value[at] == u',';
}

// The end of the quoted text whose opening quote is at `open`, or -1 when that quote opens none.
qsizetype QuotedTextEnd(const QString& value, qsizetype open)
{
    const qsizetype close = value.indexOf(u'"', open + 1);
    if (close < 0 || !EndsItem(value, close))
        return -1;
    // Nothing but commas between two quotes is what a lone quote, repeated for the axes beyond
    // the value's last item, looks like: those quotes stay ordinary characters.
    const QStringView text = QStringView(value).mid(open + 1, close - open - 1);
    const bool commasOnly =
        text.contains(u',') && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u',' || IsBlank(c); });
    return commasOnly ? -1 : close;
}

}  // namespace

QStringList SetupValueItems(const QString& value)
{
    // A quote opens a text only as an item's first character (blanks aside), and only the next
    // quote closes it, as its item's last: so the items of a value, written back as they are or
    // with the last one repeated, read back as the same items.
    QStringList items;
    qsizetype start = 0;
    for (;;) {
        qsizetype open = start;
        while (open < value.size() && IsBlank(value[open]))
            ++open;
        qsizetype from = start;
        if (open < value.size() && value[open] == u'"') {
            const qsizetype close = QuotedTextEnd(value, open);
            if (close >= 0)
                from = close;
        }
        const qsizetype end = value.indexOf(u',', from);
        if (end < 0)
            break;
        items << value.mid(start, end - start);
        start = end + 1;
    }
    items << value.mid(start);
    return items;
}

QStringList HeldSetupItems(const QString& value)
{
    return value.isEmpty() ? QStringList() : SetupValueItems(value);
}

std::optional<QString> HeldSetupItem(const QString& value, int n)
{
    const QStringList items = HeldSetupItems(value);
    if (n < 0 || items.isEmpty())
        return std::nullopt;
    return items.value(n, items.last());
}

QString GetAxisValue(int recordIndex, const SetupParameterTable& table, int itemNumber)
{
    if (itemNumber < 0 || !InRange(recordIndex))
        return {};
    const QString& s = table[static_cast<size_t>(recordIndex)].Value;
    const QStringList items = SetupValueItems(s);
    if (itemNumber < items.size())
        return items[itemNumber];
    return items.last();
}

void SetAxisValue(const QString& newItem, int recordIndex, int itemNumber, SetupParameterTable& table)
{
    if (itemNumber < 0 || itemNumber > 3 || !InRange(recordIndex))
        return;
    QString& s = table[static_cast<size_t>(recordIndex)].Value;
    QStringList items = SetupValueItems(s);
    if (itemNumber < items.size())
        items[itemNumber] = newItem;
    s = items.join(u',');
}

QString FileNameFromPath(const QString& path)
{
    auto isSep = [](QChar c) { return c == u'/' || c == u'\\'; };
    bool any = false;
    for (QChar c : path)
        any = any || isSep(c);
    if (!any)
        return path;
    // A separator in the last position alone is not taken.
    for (qsizetype i = path.size() - 2; i >= 0; --i) {
        if (isSep(path[i]))
            return path.mid(i + 1);
    }
    return {};
}

}  // namespace kel
