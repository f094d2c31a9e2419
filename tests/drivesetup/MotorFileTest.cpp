// Motor files: the writer, the four readers, and the creation, rewrite and deletion of user
// motor files, on temporary libraries read back with Qt Sql.
#include "LibraryFixture.h"
#include "MotorFile.h"

#include <QDirIterator>

using namespace kel;
using namespace kel::test;

namespace {

// Adds three helpers to LibraryFixture: a listing of the user motor folder, a builder for library
// entries, and one fixed set of motor texts that serves both as valid input and as the baseline
// for checking that a failed read left the texts untouched.
class MotorFileTest : public LibraryFixture {
protected:
    // Files in the user folder, hidden ones included.
    QStringList UserFolderFiles() const
    {
        // Hidden and System are included so that a leftover hidden copy from a failed creation
        // would also show up in the listing.
        return QDir(UserMotorFolder(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    MotorLibraryEntry Entry(const QString& path, std::int16_t special) const
    {
        const QFileInfo info(path);
        // For "…/NEW1.mdb" this gives name "NEW1" and file name "NEW1.mdb". The tests pass special
        // 1 for entries in a user folder and 0 for a maker's file.
        return {info.completeBaseName(), info.fileName(), path, special};
    }

    static MotorTexts SampleTexts()
    {
        MotorTexts t;
        t.Kt = "1.25";
        t.OPCurrent = "2.5";
        t.SatCurrent = "2.4";
        t.IGEN = "2.8";
        t.MInertia = "0.32";
        t.ToothCnt = "50";
        t.DynGain = "812";
        t.DynFF = "3641";
        t.TSpeed1 = "4.5";
        // A zero second speed lets the test-speed source code come out as 5 (first and third
        // given) rather than 7.
        t.TSpeed2 = "0.0";
        t.TSpeed3 = "1.25";
        t.ThirdAmp = "120";
        t.ThirdPhase = "30";
        // With a total inertia four times the rotor's, this scales to 122 and the smoothing gain
        // 812 to 406. AntiResGainB and DynFF stay as written.
        t.DampingG1 = "244";
        t.DampingG2 = "3.5";
        return t;
    }
};

TEST_F(MotorFileTest, CreatedMotorIsReadByEveryReader)
{
    const MotorTexts texts = SampleTexts();
    ASSERT_TRUE(CreateUserMotorFile(folder, "NEW1", texts, prompts));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, kProgramTitle);
    EXPECT_EQ(prompts.shown[0].text,
              "The new motor file has been saved successfully. The file is saved in " + folder
                  + "/Step Motors/Special Motors/");
    // Only the new file is present, so no temporary or hidden copy is left beside it.
    EXPECT_EQ(UserFolderFiles(), QStringList{"NEW1.mdb"});

    const QString path = UserMotorFolder(folder) + "/NEW1.mdb";
    const auto rows = QueryRows(path, "SELECT * FROM MotorList");
    ASSERT_EQ(rows.size(), 1u);
    // Order of the MotorList columns: the fifteen texts as numbers, then the fixed encoder
    // resolution 2000, the model name and the ParaName text, both built from the motor name. Both
    // sides are compared through toString, so a 0 stored from "0.0" matches 0.
    const std::vector<QVariant> expected = {1.25,
                                            2.5,
                                            2.4,
                                            2.8,
                                            0.32,
                                            50,
                                            812,
                                            3641,
                                            4.5,
                                            0,
                                            1.25,
                                            120,
                                            30,
                                            244,
                                            3.5,
                                            2000,
                                            "NEW1 Stepper Motor",
                                            "NEW1 Stepper Motor File(Motor)"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[0][i].toString(), expected[i].toString()) << i;

    // The motor editor's reader: the texts as written, the test-speed source code from the file.
    MotorTexts shown;
    // Starts at 7 so the check below sees it overwritten. 5 is bit 1 for speed 4.5 plus bit 4 for
    // speed 1.25.
    double code = 7;
    ASSERT_TRUE(LoadMotorFileIntoEditor(path, shown, code, prompts));
    EXPECT_EQ(shown, texts);
    EXPECT_EQ(code, 5);

    // The drive axis window's: the gains scaled to a total inertia four times the rotor's.
    DriveSetup& s = state.drive.setup;
    // 1.28 / 0.32 = 4, so the gains are scaled by sqrt(0.32 / 1.28) = 0.5: 812 gives 406 and 244
    // gives 122.
    s.TotalInertia = 1.28;
    QuellixLCopy copy;
    ASSERT_TRUE(LoadMotorFileData(path, s, copy, prompts));
    EXPECT_EQ(s.RatedTorque, 1.25);
    EXPECT_EQ(s.OperatingCurrent, 2.5);
    EXPECT_EQ(s.SaturationCurrent, 2.4);
    EXPECT_EQ(s.RatedCurrent, 2.8);
    EXPECT_EQ(s.RotorInertia, 0.32);
    EXPECT_EQ(s.ToothCount, 50);
    EXPECT_EQ(s.RecSmoothingGain, 406);
    EXPECT_EQ(s.SmoothingFF, 3641);
    EXPECT_EQ(s.RecAntiResGainA, 122);
    EXPECT_EQ(s.RecAntiResGainB, 3.5);
    EXPECT_EQ(s.TestSpeeds, (std::array<double, 3>{4.5, 0, 1.25}));
    EXPECT_EQ(s.RecTestSpeeds[2], 1.25);
    // The third-harmonic amplitude and phase go into the copy as L1 and L2, not into the setup.
    EXPECT_EQ(copy.L1, 120);
    EXPECT_EQ(copy.L2, 30);
    EXPECT_EQ(s.MotorEncoderResolution, 2000);
    // The name is the model name "NEW1 Stepper Motor" up to its first blank.
    EXPECT_EQ(s.MotorName, "NEW1");

    // The tuning values.
    s.RecTestSpeeds = {};
    QuellixLCopy tuning;
    ASSERT_TRUE(LoadMotorFileTuning(path, s, tuning, prompts));
    EXPECT_EQ(s.RecTestSpeeds[0], 4.5);
    EXPECT_EQ(tuning.L2, 30);

    // The wizard's.
    AppState other;
    // The wizard's reader, starting from defaults, puts the unscaled file gains into both the
    // current and the recommended fields and the harmonic into Component3L1 and Component3L2. It
    // leaves the motor name at kNoMotorName.
    SetTravixDefaults(other.drive);
    DriveSetup& w = other.drive.setup;
    ASSERT_TRUE(ReadMotorFile(path, w, prompts));
    EXPECT_EQ(w.SmoothingGain, 812);
    EXPECT_EQ(w.AntiResGainA, 244);
    EXPECT_EQ(w.RecAntiResGainA, 244);
    EXPECT_EQ(w.AntiResGainB, 3.5);
    EXPECT_EQ(w.RecAntiResGainB, 3.5);
    EXPECT_EQ(w.Component3L1, 120);
    EXPECT_EQ(w.Component3L2, 30);
    EXPECT_EQ(w.TestSpeeds, (std::array<double, 3>{4.5, 0, 1.25}));
    EXPECT_EQ(w.MotorName, kNoMotorName);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(MotorFileTest, EmptyTextsAreStoredAsZero)
{
    // With all texts empty, every number column holds 0. Tooth Count is stored with integer type,
    // and the encoder resolution and model name are still filled in.
    ASSERT_TRUE(CreateUserMotorFile(folder, "E", MotorTexts{}, prompts));
    const auto rows = QueryRows(UserMotorFolder(folder) + "/E.mdb",
                                "SELECT Kt, \"Tooth Count\", typeof(\"Tooth Count\"), \"3rdPhase\", "
                                "\"Encoder Resolution\", MotorModelName FROM MotorList");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDouble(), 0);
    EXPECT_EQ(rows[0][1].toInt(), 0);
    EXPECT_EQ(rows[0][2].toString(), "integer");
    EXPECT_EQ(rows[0][3].toDouble(), 0);
    EXPECT_EQ(rows[0][4].toInt(), 2000);
    EXPECT_EQ(rows[0][5].toString(), "E Stepper Motor");
}

TEST_F(MotorFileTest, UnreadableFilesAreToldOnceAndChangeNothing)
{
    // A database with no MotorList table, and one whose MotorList has only a Kt column.
    const QString other = Path("other.mdb");
    MakeDatabase(other, {"CREATE TABLE Something (x)"});
    const QString noColumn = Path("nocolumn.mdb");
    MakeDatabase(noColumn, {"CREATE TABLE MotorList (Kt REAL)", "INSERT INTO MotorList VALUES (1)"});
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"not a database", AddFile("G", "garbage.mdb", QByteArray(2048, 'z'))},
        {"empty file", AddFile("G", "empty.mdb", QByteArray())},
        {"no MotorList", other},
        {"no row", Path("Other.mdb")},
        {"text in a number column", AddMotor("G", "text", "(Kt, IGEN) VALUES (1, 'abc')")},
        {"a column missing", noColumn},
        {"no file", Path("missing.mdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState fresh;
        SetTravixDefaults(fresh.drive);
        DriveSetup& s = fresh.drive.setup;
        // Serves as a sentinel for the editor's source-code output, so a failed read must leave it
        // at 3.
        s.RecTestSpeeds[3] = 3;
        MotorTexts texts = SampleTexts();
        // Sentinel L1 and L2 values. A failed reader must not write into the copy.
        QuellixLCopy copy{7, 8};
        prompts.shown.clear();
        EXPECT_FALSE(LoadMotorFileIntoEditor(c.path, texts, s.RecTestSpeeds[3], prompts));
        EXPECT_FALSE(LoadMotorFileData(c.path, s, copy, prompts));
        EXPECT_FALSE(LoadMotorFileTuning(c.path, s, copy, prompts));
        EXPECT_FALSE(ReadMotorFile(c.path, s, prompts));
        // Four prompts: each reader reports its own failure once, with the same prefix naming the
        // path.
        ASSERT_EQ(prompts.shown.size(), 4u);
        for (const RecordedPrompt& p : prompts.shown)
            EXPECT_TRUE(p.text.startsWith("The motor file " + c.path + " cannot be read: ")) << p.text.toStdString();
        EXPECT_EQ(texts, SampleTexts());
        EXPECT_EQ(s.RecTestSpeeds[3], 3);
        EXPECT_EQ(s.MotorName, kNoMotorName);
        // Stays at the value SetTravixDefaults gave, so no partial read reached the setup.
        EXPECT_EQ(s.RecSmoothingGain, 2621);
        EXPECT_EQ(s.SmoothingGain, 2621);
        EXPECT_EQ(copy.L1, 7);
    }
    // Reading a missing path must not create it, as opening an SQLite database by path can.
    EXPECT_FALSE(QFileInfo::exists(Path("missing.mdb")));
}

TEST_F(MotorFileTest, EmptyValuesReadAsZeroAndNumberTextAsItsNumber)
{
    // Unnamed::NoValue is passed as it stands. Kt and Tooth Count are NULL, and IGEN holds the
    // text '2.5'.
    const QString path = AddMotor(
        "G", "nulls", "(Kt, IGEN, \"Tooth Count\", MotorModelName) VALUES (NULL, '2.5', NULL, NULL)", Unnamed::NoValue);
    MotorFileRecord r;
    // Set to 9 so the check below shows that NULL is read as 0 rather than skipped.
    r.Kt = 9;
    // The record reader succeeds despite the NULLs and records the first valueless column in
    // EmptyColumn. The higher-level readers refuse on that column, as the next test shows.
    ASSERT_TRUE(ReadMotorFileRecord(path, r));
    EXPECT_EQ(r.Kt, 0);
    EXPECT_EQ(r.IGEN, 2.5);
    EXPECT_EQ(r.ToothCount, 0);
    EXPECT_TRUE(r.MotorModelName.isEmpty());
    EXPECT_EQ(r.EmptyColumn, "Kt");
}

// A number column without a value (NULL, or blank text as a hand-made file may hold) is as missing
// as a column the file lacks, to every reader alike: told, with the column named, and nothing taken.
TEST_F(MotorFileTest, AColumnWithoutAValueIsRefusedByEveryReader)
{
    // Every column has a value except JerkFilterFF, whose value replaces %1 in each case below.
    const QString full = QStringLiteral(
        "(Kt, \"Operating Current\", Isat, IGEN, Inertia, \"Tooth Count\", JerkFilterGain, JerkFilterFF, "
        "\"Test Speed 1\", \"Test Speed 2\", \"Test Speed 3\", \"3rdAmplitude\", \"3rdPhase\", AntiResGainA, "
        "AntiResGainB, \"Encoder Resolution\", MotorModelName) VALUES (1.2, 2.0, 1.5, 2.2, 0.5, 50, 1000, %1, 4.0, "
        "2.0, 1.0, 120, 30, 300, 3.5, 2000, 'x Stepper Motor')");
    const struct {
        const char* what;
        const char* feedForward;
    } cases[] = {{"blank", "'  '"}, {"NULL", "NULL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path =
            AddMotor("G", QString::fromLatin1(c.what), full.arg(QLatin1String(c.feedForward)), Unnamed::NoValue);
        AppState fresh;
        SetTravixDefaults(fresh.drive);
        DriveSetup& s = fresh.drive.setup;
        // Copied so that the fields checked after the five failing reads can be compared against
        // their values before.
        const DriveSetup before = s;
        MotorTexts texts = SampleTexts();
        QuellixLCopy copy{7, 8};
        prompts.shown.clear();
        EXPECT_FALSE(LoadMotorFileIntoEditor(path, texts, s.RecTestSpeeds[3], prompts));
        EXPECT_FALSE(LoadMotorFileData(path, s, copy, prompts));
        EXPECT_FALSE(LoadMotorFileRecommendations(path, s, copy, prompts));
        EXPECT_FALSE(LoadMotorFileTuning(path, s, copy, prompts));
        EXPECT_FALSE(ReadMotorFile(path, s, prompts));
        // Five prompts, because LoadMotorFileRecommendations is checked here as well. Each one
        // names the valueless column.
        ASSERT_EQ(prompts.shown.size(), 5u);
        for (const RecordedPrompt& p : prompts.shown)
            EXPECT_EQ(p.text,
                      "The motor file " + path + " cannot be read: its column \"JerkFilterFF\" holds no value.");
        EXPECT_EQ(texts, SampleTexts());
        EXPECT_EQ(s.SmoothingFF, before.SmoothingFF);
        EXPECT_EQ(s.RotorInertia, before.RotorInertia);
        EXPECT_EQ(s.RecTestSpeeds, before.RecTestSpeeds);
        EXPECT_EQ(copy.L1, 7);
    }
}

TEST_F(MotorFileTest, ScaledSmoothingGainIsRoundedAndHeldWithinItsRange)
{
    const struct {
        double gain;
        double rotor;
        double total;
        double expected;
    } cases[] = {
        {12.4, 1, 0, 20},                            // no total inertia: the file's own gain
        {3000, 1, 0, 2621},   {2620.5, 1, 0, 2620},  // halves to even
        {2621.5, 1, 0, 2621}, {1000, 1, 4, 500},     // scaled by the square root of rotor over total
        {1000, 0, 4, 1000},                          // a rotor inertia of 0 leaves it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        const QString path = AddMotor("G", "gain",
                                      QStringLiteral("(JerkFilterGain, Inertia, MotorModelName) VALUES (%1, %2, "
                                                     "'AB CD Stepper Motor')")
                                          .arg(c.gain)
                                          .arg(c.rotor));
        DriveSetup& s = state.drive.setup;
        s.TotalInertia = c.total;
        QuellixLCopy copy;
        ASSERT_TRUE(LoadMotorFileData(path, s, copy, prompts));
        EXPECT_EQ(s.RecSmoothingGain, c.expected);
        EXPECT_EQ(s.MotorName, "AB");  // the model name up to its first blank
        // Removed so that the next case's AddMotor with the same name writes a fresh file.
        QFile::remove(path);
    }
}

TEST_F(MotorFileTest, TestSpeedSourceCodeSaysWhichSpeedsTheFileGives)
{
    const struct {
        std::array<double, 3> speeds;
        int code;
    } cases[] = {
        {{0, 3.5, 2.0}, 6}, {{1, 2, 3}, 7}, {{0, 0, 0}, 0}, {{4, 0, 1}, 5}, {{-1, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        MotorFileRecord r;
        r.TestSpeeds = c.speeds;
        EXPECT_EQ(TestSpeedSourceCode(r), c.code);
    }
}

TEST_F(MotorFileTest, FailedCreationLeavesNothingAndReplacesNothing)
{
    // A missing "Special Motors" is made.
    ASSERT_FALSE(QFileInfo::exists(UserMotorFolder(folder)));
    // The first creation also makes the missing user folder.
    EXPECT_TRUE(CreateUserMotorFile(folder, "FIRST", SampleTexts(), prompts));

    // An existing file of that name is kept as it is.
    const QString dup = AddFile("Special Motors", "DUP.mdb", "keep");
    // A name that leads out of the folder is never a path.
    const QString outside = Path("Step Motors/escape.mdb");
    // A duplicate, a name leading out of the folder, an empty name and a leading dot: each is
    // refused with the same single prompt.
    for (const char* name : {"DUP", "../escape", "", ".hidden"}) {
        SCOPED_TRACE(name);
        prompts.shown.clear();
        EXPECT_FALSE(CreateUserMotorFile(folder, QString::fromLatin1(name), SampleTexts(), prompts));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "Kinvora failed to build the current motor file into its library Please check "
                  "the hard drive space. If this problem persists, contact Kel.");
    }
    // The escaping name created nothing outside the folder, and the duplicate still holds its own
    // bytes.
    EXPECT_FALSE(QFileInfo::exists(outside));
    QFile f(dup);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");

    // No template: no copy is left behind, not even a hidden one.
    QFile::remove(Path("Other.mdb"));
    EXPECT_FALSE(CreateUserMotorFile(folder, "NOTEMPL", SampleTexts(), prompts));
    // Both the no-template and the no-row failures leave the listing (which includes hidden files)
    // at the two earlier files.
    EXPECT_EQ(UserFolderFiles(), (QStringList{"DUP.mdb", "FIRST.mdb"}));

    // A template whose table takes no row (a column missing): the half-made copy goes.
    MakeDatabase(Path("Other.mdb"), {"CREATE TABLE MotorList (Kt REAL)"});
    EXPECT_FALSE(CreateUserMotorFile(folder, "NOROW", SampleTexts(), prompts));
    EXPECT_EQ(UserFolderFiles(), (QStringList{"DUP.mdb", "FIRST.mdb"}));
}

TEST_F(MotorFileTest, RewriteAndDeleteTouchOnlyRegularUserFiles)
{
    const QString user =
        AddMotor("Special Motors", "U1", "(Kt, \"Encoder Resolution\", ParaName) VALUES (9, 4000, 'old')");
    MotorTexts texts = SampleTexts();
    // The rewrite replaces every value. Kt comes from the texts, the encoder resolution returns to
    // 2000 from 4000, and ParaName is rebuilt from the given name. Nothing is prompted on success.
    ASSERT_TRUE(RewriteUserMotorFile(Entry(user, 1), "U1", texts, prompts));
    auto rows = QueryRows(user, "SELECT Kt, \"Encoder Resolution\", ParaName, \"3rdAmplitude\" FROM MotorList");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toDouble(), 1.25);
    EXPECT_EQ(rows[0][1].toInt(), 2000);
    EXPECT_EQ(rows[0][2].toString(), "U1 Stepper Motor File(Motor)");
    EXPECT_EQ(rows[0][3].toDouble(), 120);
    EXPECT_TRUE(prompts.shown.empty());

    // A maker's file, a link to a file elsewhere, a file without its row.
    const QString maker = AddMotor("Maker", "M1");
    const QString elsewhere = AddMotor("Maker", "target");
    const QString link = Group("Special Motors") + "/link.mdb";
    // A symbolic link inside the user folder pointing at a maker's file. Rewriting or deleting it
    // must not reach the target.
    ASSERT_TRUE(QFile::link(elsewhere, link));
    // A copy of the template, so it is a user file whose MotorList holds no row.
    QFile::copy(Path("Other.mdb"), Group("Special Motors") + "/norow.mdb");
    const struct {
        QString path;
        std::int16_t special;
        bool rewrite;
    } refused[] = {
        {maker, 0, true},
        {maker, 1, true},  // not in a user folder, whatever the entry says
        {link, 1, true},
        {Group("Special Motors") + "/norow.mdb", 1, true},
        {Path("Step Motors/Special Motors/gone.mdb"), 1, true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        prompts.shown.clear();
        EXPECT_FALSE(RewriteUserMotorFile(Entry(c.path, c.special), "X", texts, prompts));
        // Each refusal is told exactly once.
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
    // 1.5 is the Kt that AddMotor writes by default, so neither the link target nor the maker's
    // file was rewritten.
    EXPECT_EQ(QueryRows(elsewhere, "SELECT Kt FROM MotorList")[0][0].toDouble(), 1.5);
    EXPECT_EQ(QueryRows(maker, "SELECT Kt FROM MotorList")[0][0].toDouble(), 1.5);

    prompts.shown.clear();
    EXPECT_FALSE(DeleteUserMotorFile(Entry(maker, 0), prompts));
    EXPECT_FALSE(DeleteUserMotorFile(Entry(link, 1), prompts));
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(maker));
    // The link is kept as a link, not resolved or replaced, and its target still exists.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere));

    // Deleting a regular user file succeeds and adds no prompt, so the count stays at the two
    // refusals.
    EXPECT_TRUE(DeleteUserMotorFile(Entry(user, 1), prompts));
    EXPECT_FALSE(QFileInfo::exists(user));
    EXPECT_EQ(prompts.shown.size(), 2u);
}

}  // namespace
