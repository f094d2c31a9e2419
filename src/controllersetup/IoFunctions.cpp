/*
 * Holds the function tables of the discrete and opto inputs and outputs, and builds from them, for
 * each controller model, IoLists whose names and one-character codes run in parallel. Each row
 * carries a mask of the models that offer it, and Build keeps only the rows in the model's column.
 * All lists are built once into a function-local static and returned by value. Display lists
 * (BaseList, the row lists, the Fill_ functions) show entries. SetPosition and the Set_ functions
 * find a stored code in a reading list that also holds the extras that rows can add.
 */
#include "IoFunctions.h"

#include "LookupTables.h"

#include <iterator>

namespace kel {

namespace {

// Which models' lists hold an entry; the Calyra types use the V5140 column.
enum : unsigned { kQ3140 = 1, kQ3150 = 2, kV5140 = 4, kV5150 = 8, kAll = 15 };
// The models whose lists hold the axis-2 entries.
constexpr unsigned kTwoAxis = kQ3150 | kV5150;
// The models whose lists alone hold the force, current-limit and torque entries.
constexpr unsigned kServo = kQ3140 | kQ3150;

// One table entry: the name a list shows, the code stored for it and the mask of models that list
// it.
struct Row {
    const char16_t* name;
    char16_t code;
    unsigned models;
};

constexpr Row kInputs[] = {
    {u"BCD Program Select", u'C', kAll},
    {u"Binary Program Select", u'B', kAll},
    {u"Set CL Force Axis 1", u'F', kServo},
    {u"Set CL Force Axis 2", u'f', kQ3150},
    {u"Disable Keypad", u'D', kAll},
    {u"Data Valid", u'V', kAll},
    {u"Jog Extend Axis 1", u'E', kAll},
    {u"Jog Extend Axis 2", u'e', kTwoAxis},
    {u"Jog Retract Axis 1", u'R', kAll},
    {u"Jog Retract Axis 2", u'r', kTwoAxis},
    {u"Jog Speed Axis 1", u'J', kAll},
    {u"Jog Speed Axis 2", u'j', kTwoAxis},
    {u"Interrupt", u'I', kAll},
    {u"Kill", u'K', kAll},
    {u"Pause/Continue", u'P', kAll},
    {u"Warm Boot", u'W', kAll},
    {u"Shutdown Axis 1", u'M', kAll},
    {u"Shutdown Axis 2", u'm', kTwoAxis},
    {u"Stop", u'S', kAll},
    {u"Unassigned", u'U', kAll},
    {u"Clear Buffer", u'c', kAll},
};

// "Analog" first, "Data Valid" before "Disable Keypad", no registration.
constexpr Row kOptoInputs[] = {
    {u"Analog", u'N', kAll},
    {u"BCD Program Select", u'C', kAll},
    {u"Binary Program Select", u'B', kAll},
    {u"Set CL Force Axis 1", u'F', kServo},
    {u"Set CL Force Axis 2", u'f', kQ3150},
    {u"Data Valid", u'V', kAll},
    {u"Disable Keypad", u'D', kAll},
    {u"Jog Extend Axis 1", u'E', kAll},
    {u"Jog Extend Axis 2", u'e', kTwoAxis},
    {u"Jog Retract Axis 1", u'R', kAll},
    {u"Jog Retract Axis 2", u'r', kTwoAxis},
    {u"Jog Speed Axis 1", u'J', kAll},
    {u"Jog Speed Axis 2", u'j', kTwoAxis},
    {u"Interrupt", u'I', kAll},
    {u"Kill", u'K', kAll},
    {u"Pause/Continue", u'P', kAll},
    {u"Warm Boot", u'W', kAll},
    {u"Shutdown Axis 1", u'M', kAll},
    {u"Shutdown Axis 2", u'm', kTwoAxis},
    {u"Stop", u'S', kAll},
    {u"Unassigned", u'U', kAll},
    {u"Clear Buffer", u'c', kAll},
};

// The opto output lists are these with "Analog" in front.
constexpr Row kOutputs[] = {
    {u"Amplifier Fault", u'A', kAll},
    {u"Brake Axis 1", u'B', kAll},
    {u"Brake Axis 2", u'b', kTwoAxis},
    {u"At Current Limit Axis 1", u'K', kServo},
    {u"At Current Limit Axis 2", u'k', kQ3150},
    {u"Direction Axis 1", u'D', kAll},
    {u"Direction Axis 2", u'd', kTwoAxis},
    {u"Fault", u'F', kAll},
    {u"At Home Axis 1", u'H', kAll},
    {u"At Home Axis 2", u'h', kTwoAxis},
    {u"Limit Error", u'L', kAll},
    {u"Move Done 1", u'M', kAll},
    {u"Move Done 2", u'm', kTwoAxis},
    {u"Programmable", u'P', kAll},
    {u"Over Current", u'C', kAll},
    {u"Stall", u'S', kAll},
    {u"Torque Mode", u'T', kServo},
};

constexpr Row kAnalog = {u"Analog", u'N', kAll};
constexpr Row kRegistration1 = {u"Registration Axis 1", u'G', kAll};
// Both registration entries store 'G'; reading lists hold only the axis-1 entry, so a stored 'G'
// finds that position.
constexpr Row kRegistration2 = {u"Registration Axis 2", u'G', kTwoAxis};

unsigned ColumnOf(IoModel model)
{
    // Calyra shares the V5140 column; the final return covers a value outside the enumerators.
    switch (model) {
    case IoModel::Q3140: return kQ3140;
    case IoModel::Q3150: return kQ3150;
    case IoModel::V5150: return kV5150;
    case IoModel::V5140:
    case IoModel::Calyra: return kV5140;
    }
    return kV5140;
}

void Append(IoList& list, const Row& row)
{
    // Names and codes grow together, so names[i] is the entry stored as codes[i].
    list.names << QString::fromUtf16(row.name);
    list.codes += QChar(row.code);
}

template <std::size_t N> IoList Build(const Row (&rows)[N], unsigned column, const Row* first = nullptr)
{
    IoList list;
    // The leading row is added without checking its mask.
    if (first)
        Append(list, *first);
    for (const Row& row : rows)
        if (row.models & column)
            Append(list, row);
    return list;
}

void SetDefault(IoList& list, QChar code)
{
    const qsizetype at = list.codes.indexOf(code);
    list.defaultIndex = at < 0 ? 0 : static_cast<int>(at);
}

}  // namespace

std::optional<IoModel> IoModelForType(const QString& t)
{
    if (t == u"Q3140")
        return IoModel::Q3140;
    if (t == u"Q3150")
        return IoModel::Q3150;
    if (t == u"V5140" || t == u"K140")
        return IoModel::V5140;
    if (t == u"V5150" || t == u"K150")
        return IoModel::V5150;
    if (t == u"Calyra" || t == u"Calyra240V" || t == u"Calyra23")
        return IoModel::Calyra;
    return std::nullopt;
}

// An unknown code gives the default. Example: the V5140 input list runs C B D V E R J I K P W M S
// U c, so the servo-only 'F' gives 13, the position of 'U'.
int IoList::positionOf(QChar code) const
{
    const qsizetype at = codes.indexOf(code);
    return at < 0 ? defaultIndex : static_cast<int>(at);
}

namespace {

// The loops below cast 0..3 and 0..4 to IoListKind and IoModel, so these counts must match the
// enums' values.
constexpr int kKinds = 4;
constexpr int kModels = 5;

IoList BuildBaseList(IoListKind kind, IoModel model)
{
    const unsigned column = ColumnOf(model);
    IoList list;
    switch (kind) {
    case IoListKind::Input:
        // Q3140's and Q3150's input lists start with 'C', so their default is 0; the V5140 list's
        // default is 13.
        list = Build(kInputs, column);
        // The servo controllers show their first entry for an unknown code; the others "Unassigned".
        SetDefault(list, model == IoModel::Q3140 || model == IoModel::Q3150 ? u'C' : u'U');
        break;
    case IoListKind::OptoInput:
        list = Build(kOptoInputs, column);
        SetDefault(list, u'U');
        break;
    case IoListKind::Output:
        list = Build(kOutputs, column);
        SetDefault(list, u'P');
        break;
    case IoListKind::OptoOutput:
        list = Build(kOutputs, column, &kAnalog);
        SetDefault(list, u'P');
        break;
    }
    return list;
}

IoList BuildInputRow(IoModel model, int input)
{
    IoList list = BuildBaseList(IoListKind::Input, model);
    // Calyra inputs 1..6 offer Analog. Input 1 offers axis-1 registration on every model. Input 2
    // offers axis-2 registration only where the model's column is in that entry's mask.
    if (model == IoModel::Calyra && input >= 1 && input <= 6)
        Append(list, kAnalog);
    if (input == 1)
        Append(list, kRegistration1);
    if (input == 2 && (ColumnOf(model) & kRegistration2.models))
        Append(list, kRegistration2);
    return list;
}

// A reading: the list followed by the extras whose codes it knows.
IoList BuildReading(IoListKind kind, IoModel reading)
{
    // On every row list, each extra sits at the same position as in this reading list. For
    // example, axis-2 registration on input 2 takes the slot after the base list, just as the
    // axis-1 entry does here. A position found here therefore selects the right entry on any row.
    IoList list = BuildBaseList(kind, reading);
    if (kind == IoListKind::Input) {
        if (reading == IoModel::Calyra)
            Append(list, kAnalog);
        Append(list, kRegistration1);
    }
    return list;
}

// The lists are fixed: built once, shared by every window and load.
struct BuiltLists {
    IoList base[kKinds][kModels];
    IoList reading[kKinds][kModels];
    // One list per input number, 0..8.
    IoList inputRows[kModels][9];

    BuiltLists()
    {
        for (int k = 0; k < kKinds; ++k) {
            for (int m = 0; m < kModels; ++m) {
                base[k][m] = BuildBaseList(static_cast<IoListKind>(k), static_cast<IoModel>(m));
                reading[k][m] = BuildReading(static_cast<IoListKind>(k), static_cast<IoModel>(m));
            }
        }
        for (int m = 0; m < kModels; ++m)
            for (int n = 0; n <= 8; ++n)
                inputRows[m][n] = BuildInputRow(static_cast<IoModel>(m), n);
    }
};

const BuiltLists& Lists()
{
    // Built on the first call; C++ runs this initialisation once even with concurrent callers.
    static const BuiltLists lists;
    return lists;
}

}  // namespace

IoList BaseList(IoListKind kind, IoModel model)
{
    return Lists().base[static_cast<int>(kind)][static_cast<int>(model)];
}

IoList InputRowList(IoModel model, int input)
{
    // Numbers outside 0..8 are built on each call and come out as the bare base list, since no
    // extra applies to them.
    if (input < 0 || input > 8)
        return BuildInputRow(model, input);
    return Lists().inputRows[static_cast<int>(model)][input];
}

IoList OutputRowList(IoModel model)
{
    return BaseList(IoListKind::Output, model);
}

IoList OptoInputRowList(IoModel model)
{
    return BaseList(IoListKind::OptoInput, model);
}

IoList OptoOutputRowList(IoModel model)
{
    return BaseList(IoListKind::OptoOutput, model);
}

std::int16_t SetPosition(IoListKind kind, IoModel reading, QChar code)
{
    // Looks the code up in the reading list, so the result matches the row lists; an unknown code
    // gives that list's default.
    return static_cast<std::int16_t>(
        Lists().reading[static_cast<int>(kind)][static_cast<int>(reading)].positionOf(code));
}

namespace {

void AppendNames(QStringList& out, IoListKind kind, IoModel model)
{
    // Appends to what the caller's list already holds.
    out << BaseList(kind, model).names;
}

}  // namespace

void Fill_ID_Q3140(QStringList& l)
{
    AppendNames(l, IoListKind::Input, IoModel::Q3140);
}
void Fill_ID_Q3150(QStringList& l)
{
    AppendNames(l, IoListKind::Input, IoModel::Q3150);
}
void Fill_ID_V5140(QStringList& l)
{
    AppendNames(l, IoListKind::Input, IoModel::V5140);
}
void Fill_ID_V5150(QStringList& l)
{
    AppendNames(l, IoListKind::Input, IoModel::V5150);
}
void Fill_OD_Q3140(QStringList& l)
{
    AppendNames(l, IoListKind::Output, IoModel::Q3140);
}
void Fill_OD_Q3150(QStringList& l)
{
    AppendNames(l, IoListKind::Output, IoModel::Q3150);
}
void Fill_OD_V5140(QStringList& l)
{
    AppendNames(l, IoListKind::Output, IoModel::V5140);
}
void Fill_OD_V5150(QStringList& l)
{
    AppendNames(l, IoListKind::Output, IoModel::V5150);
}
void Fill_OptoIn_Q3140(QStringList& l)
{
    AppendNames(l, IoListKind::OptoInput, IoModel::Q3140);
}
void Fill_OptoIn_Q3150(QStringList& l)
{
    AppendNames(l, IoListKind::OptoInput, IoModel::Q3150);
}
void Fill_OptoIn_V5140(QStringList& l)
{
    AppendNames(l, IoListKind::OptoInput, IoModel::V5140);
}
void Fill_OptoIn_V5150(QStringList& l)
{
    AppendNames(l, IoListKind::OptoInput, IoModel::V5150);
}
void Fill_OptoOut_Q3140(QStringList& l)
{
    AppendNames(l, IoListKind::OptoOutput, IoModel::Q3140);
}
void Fill_OptoOut_Q3150(QStringList& l)
{
    AppendNames(l, IoListKind::OptoOutput, IoModel::Q3150);
}
void Fill_OptoOut_V5140(QStringList& l)
{
    AppendNames(l, IoListKind::OptoOutput, IoModel::V5140);
}
void Fill_OptoOut_V5150(QStringList& l)
{
    AppendNames(l, IoListKind::OptoOutput, IoModel::V5150);
}
std::int16_t Set_ID_Q3140(QChar c)
{
    return SetPosition(IoListKind::Input, IoModel::Q3140, c);
}
std::int16_t Set_ID_Q3150(QChar c)
{
    return SetPosition(IoListKind::Input, IoModel::Q3150, c);
}
std::int16_t Set_ID_V5140(QChar c)
{
    return SetPosition(IoListKind::Input, IoModel::V5140, c);
}
std::int16_t Set_ID_V5150(QChar c)
{
    return SetPosition(IoListKind::Input, IoModel::V5150, c);
}
std::int16_t Set_ID_Calyra(QChar c)
{
    return SetPosition(IoListKind::Input, IoModel::Calyra, c);
}
std::int16_t Set_OD_Q3140(QChar c)
{
    return SetPosition(IoListKind::Output, IoModel::Q3140, c);
}
std::int16_t Set_OD_Q3150(QChar c)
{
    return SetPosition(IoListKind::Output, IoModel::Q3150, c);
}
std::int16_t Set_OD_V5140(QChar c)
{
    return SetPosition(IoListKind::Output, IoModel::V5140, c);
}
std::int16_t Set_OD_V5150(QChar c)
{
    return SetPosition(IoListKind::Output, IoModel::V5150, c);
}
std::int16_t Set_OptoIn_Q3140(QChar c)
{
    return SetPosition(IoListKind::OptoInput, IoModel::Q3140, c);
}
std::int16_t Set_OptoIn_Q3150(QChar c)
{
    return SetPosition(IoListKind::OptoInput, IoModel::Q3150, c);
}
std::int16_t Set_OptoIn_V5140(QChar c)
{
    return SetPosition(IoListKind::OptoInput, IoModel::V5140, c);
}
std::int16_t Set_OptoIn_V5150(QChar c)
{
    return SetPosition(IoListKind::OptoInput, IoModel::V5150, c);
}
std::int16_t Set_OptoOut_Q3140(QChar c)
{
    return SetPosition(IoListKind::OptoOutput, IoModel::Q3140, c);
}
std::int16_t Set_OptoOut_Q3150(QChar c)
{
    return SetPosition(IoListKind::OptoOutput, IoModel::Q3150, c);
}
std::int16_t Set_OptoOut_V5140(QChar c)
{
    return SetPosition(IoListKind::OptoOutput, IoModel::V5140, c);
}
std::int16_t Set_OptoOut_V5150(QChar c)
{
    return SetPosition(IoListKind::OptoOutput, IoModel::V5150, c);
}

QString CodeForShownName(IoListKind kind, const QString& shownName)
{
    const Tables& t = GetTables();
    switch (kind) {
    // Looks the name up in the shared lookup tables, not the lists built here; a kind outside the
    // four returns "?".
    case IoListKind::Input: return LookupCodeByName(shownName, t.InputFunctionTable, 24);
    case IoListKind::Output: return LookupCodeByName(shownName, t.OutputFunctionTable, 20);
    case IoListKind::OptoInput: return LookupCodeByName(shownName, t.OptoInputFunctionTable, 22);
    case IoListKind::OptoOutput: return LookupCodeByName(shownName, t.OptoOutputFunctionTable, 22);
    }
    return QStringLiteral("?");
}

}  // namespace kel
