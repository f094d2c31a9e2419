#include "ProjectModel.h"

#include "DriveParamTable.h"
#include "ProjectFileName.h"

#include <QStringList>
#include <array>

namespace kel {

namespace {

const std::array<QString, 59>& Mnemonics()
{
    static const std::array<QString, 59> m = {
        "MT", "MR", "AU", "VU", "DU", "GR", "OP", "ID", "OD", "OE", "OE", "OE", "ET", "JA", "JL",
        "JH", "JE", "HE", "HF", "HS", "HO", "PU", "SN", "DY", "EM", "ER", "FE", "IR", "IT", "HM",
        "PG", "PV", "BK", "DF", "SR", "MD", "MV", "AM", "AH", "AW", "FA", "FV", "KI", "KP", "KV",
        "EL", "FL", "BV", "CU", "AR", "MH", "MI", "WA", "RE", "IL", "WC", "WG", "WM", "WP",
    };
    return m;
}

bool InRange(int index) { return index >= 0 && index < kSetupParamCount; }

}  // namespace

const QString& SetupMnemonic(int recordIndex)
{
    static const QString none;
    return recordIndex >= 0 && recordIndex < 59 ? Mnemonics()[static_cast<size_t>(recordIndex)] : none;
}

void ResetProject(AppState& state)
{
    Project& p = state.project;
    SetProjectFileName(state, QStringLiteral("untitled.kel"));
    if (p.CurrentProgramIndex < 0 || p.CurrentProgramIndex > 400)
        p.CurrentProgramIndex = 0;

    if (p.ControllerFamily == kFamilyTravix) {
        FillDriveParamTable(state.drive);
        return;
    }
    if (p.ControllerFamily >= 0)
        return;

    auto& t = p.SetupParameterTable;
    for (int i = 0; i < 59; ++i)
        t[static_cast<size_t>(i)].Mnemonic = SetupMnemonic(i);

    static constexpr int kEmptied[] = {0,  1,  2,  3,  4,  5,  13, 14, 15, 16, 17, 18, 19, 20, 24, 25,
                                       26, 27, 28, 32, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                       47, 48};
    for (int i : kEmptied)
        t[static_cast<size_t>(i)].Value.clear();
    t[rec::OP].Value = QStringLiteral("IIIIIIII");
    t[rec::ID].Value = QStringLiteral("UUUUUUUUUUUUUUUU");
    t[rec::OD].Value = QStringLiteral("PPPPPPPP--------");
    t[rec::PU].Value = QStringLiteral("0");
    t[rec::SN].Value = QStringLiteral("1111111");
    t[rec::DY].Value = QStringLiteral("100");
    t[rec::DF].Value = QStringLiteral("1,2,9,10");
    for (auto& text : p.ProgramTexts)
        text.clear();
    static constexpr int kListed[] = {0, 1, 2, 3, 4, 6, 7, 8, 21, 22, 24, 33};
    for (int i : kListed)
        t[static_cast<size_t>(i)].ListDetails = -1;
}

QString GetAxisValue(int recordIndex, const SetupParameterTable& table, int itemNumber)
{
    if (itemNumber < 0 || !InRange(recordIndex))
        return {};
    const QString& s = table[static_cast<size_t>(recordIndex)].Value;
    if (!s.contains(u','))
        return s;
    const QStringList items = s.split(u',');
    if (itemNumber < items.size())
        return items[itemNumber];
    return items.last();
}

void SetAxisValue(const QString& newItem, int recordIndex, int itemNumber, SetupParameterTable& table)
{
    if (itemNumber < 0 || itemNumber > 3 || !InRange(recordIndex))
        return;
    QString& s = table[static_cast<size_t>(recordIndex)].Value;
    QStringList items = s.split(u',');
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
