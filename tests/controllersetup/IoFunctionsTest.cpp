// The I/O function lists by model: entries, codes, the extras of some inputs, and the entry a
// stored code selects.
#include "ControllerTypes.h"
#include "IoFunctions.h"

#include <gtest/gtest.h>

using namespace kel;

namespace {

// Every type name IoModelForType is expected to accept; the round-trip test dereferences its
// result for each one.
const QStringList kTypes = {"K140", "K150", "Q3140", "Q3150", "V5140", "V5150", "Calyra", "Calyra240V", "Calyra23"};

int Shown(const IoList& row, IoListKind kind, IoModel model, QChar code)
{
    const int p = SetPosition(kind, model, code);
    // A position past the end of the row falls back to the row's default. For example,
    // Set_ID_Calyra('N') is 15, but Calyra input 7 has 15 entries, so 15 is not below 15 and the
    // default "Unassigned" is shown.
    return p < row.size() ? p : row.defaultIndex;
}

}  // namespace

TEST(IoFunctions, ListsHoldTheirModelsEntriesInOrder)
{
    // Each case gives a base list's expected length, its first and last names, and the name that
    // the unknown code '-' selects.
    const struct {
        IoListKind kind;
        IoModel model;
        int size;
        const char* first;
        const char* last;
        const char* shownForUnknown;
    } cases[] = {
        {IoListKind::Input, IoModel::Q3140, 16, "BCD Program Select", "Clear Buffer", "BCD Program Select"},
        {IoListKind::Input, IoModel::Q3150, 21, "BCD Program Select", "Clear Buffer", "BCD Program Select"},
        {IoListKind::Input, IoModel::V5140, 15, "BCD Program Select", "Clear Buffer", "Unassigned"},
        {IoListKind::Input, IoModel::V5150, 19, "BCD Program Select", "Clear Buffer", "Unassigned"},
        {IoListKind::Input, IoModel::Calyra, 15, "BCD Program Select", "Clear Buffer", "Unassigned"},
        {IoListKind::OptoInput, IoModel::Q3140, 17, "Analog", "Clear Buffer", "Unassigned"},
        {IoListKind::OptoInput, IoModel::Q3150, 22, "Analog", "Clear Buffer", "Unassigned"},
        {IoListKind::OptoInput, IoModel::V5140, 16, "Analog", "Clear Buffer", "Unassigned"},
        {IoListKind::OptoInput, IoModel::V5150, 20, "Analog", "Clear Buffer", "Unassigned"},
        {IoListKind::Output, IoModel::Q3140, 12, "Amplifier Fault", "Torque Mode", "Programmable"},
        {IoListKind::Output, IoModel::Q3150, 17, "Amplifier Fault", "Torque Mode", "Programmable"},
        {IoListKind::Output, IoModel::V5140, 10, "Amplifier Fault", "Stall", "Programmable"},
        {IoListKind::Output, IoModel::V5150, 14, "Amplifier Fault", "Stall", "Programmable"},
        {IoListKind::OptoOutput, IoModel::Q3150, 18, "Analog", "Torque Mode", "Programmable"},
        {IoListKind::OptoOutput, IoModel::V5140, 11, "Analog", "Stall", "Programmable"},
    };
    for (const auto& c : cases) {
        const IoList list = BaseList(c.kind, c.model);
        EXPECT_EQ(list.size(), c.size) << c.first << ' ' << c.size;
        // Codes and names must have the same length, because one position indexes both.
        EXPECT_EQ(list.codes.size(), c.size);
        EXPECT_EQ(list.names.first(), c.first);
        EXPECT_EQ(list.names.last(), c.last);
        // The entry selected by '-' is the one a code missing from the list falls back to, so it
        // is the list's default.
        EXPECT_EQ(list.names[list.positionOf(u'-')], c.shownForUnknown) << c.size;
    }
    // Opto inputs put "Data Valid" before "Disable Keypad"; discrete inputs the other way.
    const IoList opto = BaseList(IoListKind::OptoInput, IoModel::V5140);
    // Opto inputs and discrete inputs share entries but not their order, so one list cannot serve
    // both.
    EXPECT_LT(opto.names.indexOf("Data Valid"), opto.names.indexOf("Disable Keypad"));
    const IoList in = BaseList(IoListKind::Input, IoModel::V5140);
    EXPECT_GT(in.names.indexOf("Data Valid"), in.names.indexOf("Disable Keypad"));
    EXPECT_EQ(in.names.indexOf("Set CL Force Axis 1"), -1);
    EXPECT_EQ(BaseList(IoListKind::Output, IoModel::Q3150).names.indexOf("Unstable"), -1);

    QStringList filled{"kept"};
    // One entry is already in `filled` and the fill adds 15, giving 16 and leaving "kept" at index
    // 0.
    Fill_ID_V5140(filled);  // appends, does not clear, adds no extras
    EXPECT_EQ(filled.size(), 16);
    EXPECT_EQ(filled[1], "BCD Program Select");
    // Q3140 opto outputs have no row in the table above; their count is checked here by appending
    // 13 names after the 16.
    Fill_OptoOut_Q3140(filled);
    EXPECT_EQ(filled.size(), 16 + 13);
}

TEST(IoFunctions, RowExtrasAndTheirCodes)
{
    // 'N' maps to 15 and 'G' to 16, one past Calyra's 15 base entries: these codes select the
    // extras appended to some input rows.
    EXPECT_EQ(Set_ID_Calyra(u'N'), 15);
    EXPECT_EQ(Set_ID_Calyra(u'G'), 16);
    // For Q3150 and Q3140, 'G' maps to the list's length, 21 and 16, which is the extra slot after
    // the base entries.
    EXPECT_EQ(Set_ID_Q3150(u'G'), 21);
    EXPECT_EQ(Set_ID_Q3140(u'G'), 16);
    EXPECT_EQ(Set_ID_V5140(u'N'), 13);  // "Unassigned": only the Calyra reading knows "N"
    EXPECT_EQ(Set_OD_V5150(u'U'), 11);  // "Programmable"
    EXPECT_EQ(Set_OptoIn_Q3140(u'-'), 15);
    EXPECT_EQ(Set_OptoOut_V5140(u'N'), 0);

    const struct {
        const char* type;
        int input;
        char16_t code;
        const char* shown;
    } cases[] = {
        {"Q3140", 1, u'G', "Registration Axis 1"},
        {"Q3140", 2, u'G', "BCD Program Select"},
        {"Q3150", 2, u'G', "Registration Axis 2"},
        {"Q3150", 3, u'G', "BCD Program Select"},
        {"K150", 2, u'G', "Registration Axis 2"},
        {"V5140", 2, u'G', "Unassigned"},
        {"V5140", 1, u'N', "Unassigned"},
        {"Calyra", 1, u'N', "Analog"},
        {"Calyra23", 6, u'N', "Analog"},
        {"Calyra", 7, u'N', "Unassigned"},
        {"Calyra", 1, u'G', "Registration Axis 1"},
        {"Calyra240V", 2, u'G', "Unassigned"},
        {"Q3140", 4, u'f', "BCD Program Select"},
        {"Q3150", 4, u'x', "BCD Program Select"},
        {"V5140", 4, u'f', "Unassigned"},
        {"K140", 5, u'-', "Unassigned"},
    };
    for (const auto& c : cases) {
        // IoModelForType returns an optional. It is dereferenced without a check because every
        // type in the cases is one it accepts.
        const IoModel model = *IoModelForType(c.type);
        const IoList row = InputRowList(model, c.input);
        EXPECT_EQ(row.names[Shown(row, IoListKind::Input, model, c.code)], c.shown) << c.type << ' ' << c.input;
    }
    // Input 1 of a Calyra: the 15 entries, "Analog", "Registration Axis 1"; inputs 7 and 8 the 15 alone.
    EXPECT_EQ(InputRowList(IoModel::Calyra, 1).names.mid(15), (QStringList{"Analog", "Registration Axis 1"}));
    EXPECT_EQ(InputRowList(IoModel::Calyra, 8).size(), 15);
    EXPECT_EQ(InputRowList(IoModel::V5150, 2).names.last(), "Registration Axis 2");
}

TEST(IoFunctions, EveryEntryWrittenBackSelectsItselfAgain)
{
    for (const QString& type : kTypes) {
        const IoModel model = *IoModelForType(type);
        std::vector<std::pair<IoListKind, IoList>> rows = {
            {IoListKind::Output, OutputRowList(model)},
            {IoListKind::OptoInput, OptoInputRowList(model)},
            {IoListKind::OptoOutput, OptoOutputRowList(model)},
        };
        // Each of the eight inputs gets its own row because the extras differ by input number.
        for (int n = 1; n <= 8; ++n)
            rows.push_back({IoListKind::Input, InputRowList(model, n)});
        for (const auto& [kind, row] : rows) {
            for (int i = 0; i < row.size(); ++i) {
                // Writing a name back must give exactly one code character, the one stored at that
                // position, and reading that code must select the same position again.
                const QString code = CodeForShownName(kind, row.names[i]);
                ASSERT_EQ(code.size(), 1) << qPrintable(row.names[i]);
                EXPECT_EQ(code[0], row.codes[i]) << qPrintable(type) << ' ' << qPrintable(row.names[i]);
                EXPECT_EQ(Shown(row, kind, model, code[0]), i) << qPrintable(type) << ' ' << qPrintable(row.names[i]);
            }
        }
    }
    // An unknown type name and an empty name both give an empty optional.
    EXPECT_FALSE(IoModelForType("Travix"));
    EXPECT_FALSE(IoModelForType(""));
}
