/*
 * Tests ResolveProgramFolder on a temporary tree that holds an executable folder, an installed
 * data folder and a per-user copy, each recognised by a marker file named by kProgramDataMarker.
 * Each test lays out files with Put, resolves, then reads the results back with Get. The cases
 * cover: an executable folder with data wins; having no data anywhere falls back to it; installed
 * data is copied once; a changed marker updates the copy while keeping the user's files; links are
 * left alone; and failures are reported through the problem string.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kel;

namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
    // Creates the parent folders first, so nested names such as "Step Motors/Special
    // Motors/Mine.mdb" can be written. A failed open ends only this helper, not the calling test.
    void Put(const QString& dirPath, const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dirPath).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Get(const QString& dirPath, const QString& name)
    {
        QFile file(QDir(dirPath).filePath(name));
        // The "<missing>" text lets a test compare an absent file as a plain value.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Resolve() const { return ResolveProgramFolder(exe, installed, user); }

    // Declared before the paths below, because their initialisers call root.filePath and members
    // are built in declaration order.
    QTemporaryDir root;
    QString exe = root.filePath(QStringLiteral("bin"));
    QString installed = root.filePath(QStringLiteral("share/kinvora"));
    // None of these folders exists until a test creates it, so the resolver has to create the user
    // folder itself when it copies.
    QString user = root.filePath(QStringLiteral("home/.local/share/kinvora"));
    const QString marker = QString::fromLatin1(kProgramDataMarker);
};

}  // namespace

TEST_F(ProgramFolderTest, ExecutableFolderWithDataIsUsedAsItIs)
{
    Put(exe, marker, "build");
    Put(installed, marker, "v1");
    // Both folders have data, yet the executable folder is chosen and no user copy is made.
    EXPECT_EQ(Resolve(), exe);
    EXPECT_FALSE(QDir(user).exists());
}

TEST_F(ProgramFolderTest, NoDataAnywhereGivesTheExecutableFolder)
{
    QDir().mkpath(exe);
    EXPECT_EQ(Resolve(), exe);
}

TEST_F(ProgramFolderTest, InstalledDataIsCopiedOnce)
{
    Put(installed, marker, "v1");
    Put(installed, QStringLiteral("Mech.mdb"), "mech");
    QFile::setPermissions(QDir(installed).filePath(QStringLiteral("Mech.mdb")), QFile::ReadOwner | QFile::ReadOther);
    // A file the user already has in the copy must survive the first copy untouched.
    Put(user, QStringLiteral("Step Motors/Special Motors/Mine.mdb"), "made by the user");

    EXPECT_EQ(Resolve(), user);
    EXPECT_EQ(Get(user, QStringLiteral("Mech.mdb")), "mech");
    EXPECT_TRUE(QFile::permissions(QDir(user).filePath(QStringLiteral("Mech.mdb"))) & QFile::WriteOwner);
    EXPECT_EQ(Get(user, QStringLiteral("Step Motors/Special Motors/Mine.mdb")), "made by the user");
    EXPECT_EQ(Get(user, marker), "v1");

    // Done once: a file the user removed stays removed while the data is the same.
    QFile::remove(QDir(user).filePath(QStringLiteral("Mech.mdb")));
    // Same marker contents as before, so no copy happens and the removed file is not brought back.
    EXPECT_EQ(Resolve(), user);
    EXPECT_EQ(Get(user, QStringLiteral("Mech.mdb")), "<missing>");
}

TEST_F(ProgramFolderTest, NewerDataReplacesWhatTheProgramOnlyReadsAndKeepsWhatIsWrittenThere)
{
    const struct {
        const char* file;
        const char* shipped;  // by the new installation; null: not shipped
        const char* copy;     // in the user's copy made from the old data; null: not there
        const char* after;
    } cases[] = {
        {"kinvora.html", "new help", "old help", "new help"},
        {"pictures/wizard-101.svg", "new picture", "old picture", "new picture"},
        {"pictures/lamp-on.svg", "lamp", nullptr, "lamp"},
        {"icons/save.svg", "same icon", "same icon", "same icon"},
        {"Mech.mdb", "new catalogue", "old catalogue", "new catalogue"},
        {"Step Motors/Kel 23 Frame/K23-1.mdb", "maker's motor, new", "maker's motor, old", "maker's motor, new"},
        {"Step Motors/Special Motors/Mine.mdb", nullptr, "user's motor", "user's motor"},
        {"Step Motors/Special Motors/Shipped.mdb", "shipped", "user's own", "user's own"},
        {"download.kel", nullptr, "packet log", "packet log"},
        {"upload.kel", nullptr, "captured upload", "captured upload"},
        {"Travix.hex", nullptr, "firmware copy", "firmware copy"},
    };
    // The two markers differ only by the added line, which is enough to make the copy count as
    // stale.
    Put(user, marker, "Kel Kinvora 8.1 program data\n");
    Put(installed, marker, "Kel Kinvora 8.1 program data\nversion 2\n");
    for (const auto& c : cases) {
        // A null shipped or copy entry leaves that file out of that folder; "after" is what the
        // copy must hold once the update has run.
        if (c.shipped)
            Put(installed, QString::fromUtf8(c.file), c.shipped);
        if (c.copy)
            Put(user, QString::fromUtf8(c.file), c.copy);
    }
    QFile::setPermissions(QDir(installed).filePath(QStringLiteral("kinvora.html")), QFile::ReadOwner);
    QFile::setPermissions(QDir(user).filePath(QStringLiteral("kinvora.html")), QFile::ReadOwner);

    EXPECT_EQ(Resolve(), user);
    for (const auto& c : cases)
        EXPECT_EQ(Get(user, QString::fromUtf8(c.file)), c.after) << c.file;
    EXPECT_EQ(Get(user, marker), "Kel Kinvora 8.1 program data\nversion 2\n");
    EXPECT_TRUE(QFile::permissions(QDir(user).filePath(QStringLiteral("kinvora.html"))) & QFile::WriteOwner);
    // Nothing half-copied is left in the copy.
    EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::Hidden),
              QStringList({"download.kel", "kinvora.data", "kinvora.html", "Mech.mdb", "Travix.hex", "upload.kel"}));
}

TEST_F(ProgramFolderTest, AnUpdateNeverWritesThroughALinkInTheCopy)
{
    // A folder of the copy that the user replaced by a link to a folder of their own: the update
    // leaves what it points at alone.
    const QString mine = root.filePath(QStringLiteral("home/pictures"));
    Put(mine, QStringLiteral("wizard-101.svg"), "the user's own picture");
    Put(user, marker, "v1");
    Put(installed, marker, "v2");
    Put(installed, QStringLiteral("pictures/wizard-101.svg"), "new picture");
    Put(installed, QStringLiteral("kinvora.html"), "new help");
    // On Unix QFile::link makes a symbolic link, so the copy's "pictures" folder resolves into the
    // user's own folder.
    ASSERT_TRUE(QFile::link(mine, QDir(user).filePath(QStringLiteral("pictures"))));

    QString problem;
    EXPECT_EQ(ResolveProgramFolder(exe, installed, user, &problem), user);
    EXPECT_EQ(Get(mine, QStringLiteral("wizard-101.svg")), "the user's own picture");
    EXPECT_EQ(Get(user, QStringLiteral("kinvora.html")), "new help");
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

TEST_F(ProgramFolderTest, ACopyThatCannotBeBroughtUpToDateIsTold)
{
    // A file where the new data has a folder stands in for a copy the user cannot write (the tests
    // may run with rights that ignore permissions).
    Put(user, marker, "v1");
    // A plain file named "pictures" blocks creating the folder that the new data needs.
    Put(user, QStringLiteral("pictures"), "not a folder");
    Put(user, QStringLiteral("kinvora.html"), "old help");
    Put(installed, marker, "v2");
    Put(installed, QStringLiteral("pictures/wizard-101.svg"), "new picture");
    Put(installed, QStringLiteral("kinvora.html"), "new help");

    QString problem;
    EXPECT_EQ(ResolveProgramFolder(exe, installed, user, &problem), user);
    EXPECT_TRUE(problem.contains(QDir(user).filePath(QStringLiteral("pictures")))) << problem.toStdString();
    // What could be updated was, but the copy still counts as stale: the next start tries again.
    EXPECT_EQ(Get(user, QStringLiteral("kinvora.html")), "new help");
    // The marker stays at "v1" even though kinvora.html was updated, so the copy still differs
    // from "v2".
    EXPECT_EQ(Get(user, marker), "v1");

    // A copy that is current tells nothing.
    QString none;
    // With equal markers the copy is current and no update, and so no problem, arises.
    Put(installed, marker, "v1");
    EXPECT_EQ(ResolveProgramFolder(exe, installed, user, &none), user);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ProgramFolderTest, TestingOverrideWins)
{
    SetProgramFolderForTesting(root.path());
    EXPECT_EQ(ProgramFolder(), root.path());
    // An empty path clears the override.
    SetProgramFolderForTesting(QString());
    EXPECT_NE(ProgramFolder(), root.path());
}
