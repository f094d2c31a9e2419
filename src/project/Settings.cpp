/*
 * Reads and writes the link settings and the recent-file list as profile strings in one settings
 * file, in the sections named by kGeneral and kRecent. Loading replaces out-of-range values with
 * fallbacks instead of failing. Saving attempts every key and returns false if any write failed.
 */
#include "Settings.h"

#include "NumberText.h"
#include "ProfileFile.h"
#include "RecentFiles.h"

namespace kel {

namespace {
const QString kGeneral = QStringLiteral("Kinvora General");
const QString kRecent = QStringLiteral("Kinvora MRUList");

QString ItemKey(int n)
{
    return QStringLiteral("Item%1").arg(n);
}
}  // namespace

QString SettingsFilePath(const AppState& state)
{
    return state.settingsPath.isEmpty() ? DefaultSettingsPath() : state.settingsPath;
}

void LoadCommSettings(AppState& state)
{
    const QString path = SettingsFilePath(state);
    LinkSettings& link = state.link;

    const std::int64_t port =
        RoundHalfEvenToInt(Val(GetProfileString(path, kGeneral, QStringLiteral("CommPort"), QStringLiteral("1"))));
    // A port outside 1 to 4 becomes 1; likewise a unit outside 1 to 99 becomes "1", and a valid
    // one is kept as the text of its number.
    link.CommPortNumber = port >= 1 && port <= 4 ? static_cast<int>(port) : 1;

    const std::int64_t unit =
        RoundHalfEvenToInt(Val(GetProfileString(path, kGeneral, QStringLiteral("UnitNumber"), QStringLiteral("1"))));
    link.UnitAddress = unit > 0 && unit < 100 ? QString::number(unit) : QStringLiteral("1");

    const std::int32_t delay =
        RoundToInt32(Val(GetProfileString(path, kGeneral, QStringLiteral("TXDelay"), QStringLiteral("10"))));
    // A delay of zero or less becomes 1, not the default 10.
    link.TxDelay = delay <= 0 ? 1 : delay;

    // The baud rate is never read from the file or saved to it; loading always sets 9600.
    link.BaudRate = QStringLiteral("9600");
}

bool SaveCommSettings(const AppState& state)
{
    const QString path = SettingsFilePath(state);
    bool ok = WriteProfileString(path, kGeneral, QStringLiteral("CommPort"), QString::number(state.link.CommPortNumber));
    // ok sits on the right of &&, so each write still runs after an earlier failure.
    ok = WriteProfileString(path, kGeneral, QStringLiteral("UnitNumber"), state.link.UnitAddress) && ok;
    ok = WriteProfileString(path, kGeneral, QStringLiteral("TXDelay"), QString::number(state.link.TxDelay)) && ok;
    return ok;
}

void LoadRecentFileList(AppState& state)
{
    const QString path = SettingsFilePath(state);
    // Read from the last item down: AddToRecentFileList puts each name on top, so Item1 ends up
    // first.
    for (int n = kMaxRecentFiles; n >= 1; --n) {
        const QString name = GetProfileString(path, kRecent, ItemKey(n), QString());
        if (!name.isEmpty())
            AddToRecentFileList(state, name);
    }
}

bool SaveRecentFileList(const AppState& state)
{
    const QString path = SettingsFilePath(state);
    const QStringList& entries = state.recent.Entries;
    bool ok = true;
    for (int n = 1; n <= kMaxRecentFiles; ++n)
        ok = WriteProfileString(path, kRecent, ItemKey(n), n <= entries.size() ? entries[n - 1] : QString()) && ok;
    return ok;
}

}  // namespace kel
