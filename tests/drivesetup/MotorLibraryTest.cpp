// The library walk and the lookups by name on temporary libraries.
#include "LibraryFixture.h"
#include "MotorLibrary.h"

using namespace kel;
using namespace kel::test;

namespace {

class MotorLibraryTest : public LibraryFixture {};

QStringList Names(const MotorLibraryIndex& index)
{
    QStringList out;
    for (const MotorLibraryEntry& e : index)
        out.append(e.Name + u'|' + QString::number(e.SpecialMotor));
    return out;
}

TEST_F(MotorLibraryTest, WalkListsFilesOfSubfoldersInNameOrderWithoutCase)
{
    AddFile("beta", "Zed.mdb");
    AddFile("beta", "alpha.mdb");
    AddFile("Alpha", "m1.mdb");
    AddFile("Alpha", "notes.txt");    // any file is a motor file
    AddFile("Alpha", ".hidden.mdb");  // hidden: not listed
    AddFile("Alpha", "ab");           // fewer than four characters: an empty name
    AddFile("My Special Motors", "u1.mdb");
    AddFile("Special Motors", "u2.mdb");
    AddFile("lower special motors", "u3.mdb");  // the suffix is compared with its case
    AddFile("Special Motors Old", "u4.mdb");
    WriteBytes(Path("Step Motors/root.mdb"), "x");  // files in the root are not listed
    AddFile("Alpha/deeper", "nested.mdb");          // nor folders below the groups
    QDir(Group(".hiddengroup")).mkpath(".");
    AddFile(".hiddengroup", "h.mdb");

    const MotorLibraryIndex index = BuildMotorLibrary(folder);
    EXPECT_EQ(Names(index), (QStringList{"|0", "m1|0", "notes|0", "alpha|0", "Zed|0", "u3|0", "u1|1", "u2|1", "u4|0"}));
    EXPECT_EQ(index[1].FilePath, Group("Alpha") + "/m1.mdb");
    EXPECT_EQ(index[1].FileName, QStringLiteral("m1.mdb"));
}

TEST_F(MotorLibraryTest, LookupsFindTheFirstInFolderOrder)
{
    AddFile("A", "twin.mdb");
    AddFile("A", "notes.txt");
    AddFile("B Special Motors", "twin.mdb");
    AddFile("B Special Motors", "mine.mdb");
    const MotorLibraryIndex index = BuildMotorLibrary(folder);

    const struct {
        const char* name;
        int inList;
        int file;
        int kind;
    } cases[] = {
        {"twin", 1, 1, 0},                            // a maker's motor listed first wins
        {"mine", 2, 2, 1},     {"notes", 0, -1, -1},  // listed, but no "notes.mdb": a new name for Save
        {"TWIN", -1, -1, -1},                         // names are compared exactly
        {"twin ", -1, -1, -1}, {"", -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindMotorInList(index, c.name), c.inList);
        EXPECT_EQ(FindMotorFile(index, c.name), c.file);
        EXPECT_EQ(GetMotorFileKind(index, c.name), c.kind);
    }
    EXPECT_EQ(GetMotorFilePath(index, 2), Group("B Special Motors") + "/mine.mdb");
    EXPECT_TRUE(GetMotorFilePath(index, 4).isEmpty());
    EXPECT_TRUE(GetMotorFilePath(index, -1).isEmpty());
}

TEST_F(MotorLibraryTest, NoStepMotorsFolderIsAnEmptyLibrary)
{
    EXPECT_TRUE(BuildMotorLibrary(folder).empty());
    EXPECT_EQ(GetMotorFileKind({}, "x"), -1);
}

TEST_F(MotorLibraryTest, NamesThatCannotBeFileNames)
{
    for (const char* bad : {"a/b", "a\\b", "..", ".x", "a\tb", "a\nb", "\x7f"})
        EXPECT_FALSE(MotorNamePathFault(QString::fromLatin1(bad)).isEmpty()) << bad;
    for (const char* good : {"NEW1", "AB CD", "a.b", "x-1", "ÄÖ"})
        EXPECT_TRUE(MotorNamePathFault(QString::fromUtf8(good)).isEmpty()) << good;
}

}  // namespace
