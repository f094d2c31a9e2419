#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kel;

namespace {

class ProgramFolderTest : public ::testing::Test {
protected:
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
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QString Resolve() const { return ResolveProgramFolder(exe, installed, user); }

    QTemporaryDir root;
    QString exe = root.filePath(QStringLiteral("bin"));
    QString installed = root.filePath(QStringLiteral("share/kinvora"));
    QString user = root.filePath(QStringLiteral("home/.local/share/kinvora"));
    const QString marker = QString::fromLatin1(kProgramDataMarker);
};

}  // namespace

TEST_F(ProgramFolderTest, ExecutableFolderWithDataIsUsedAsItIs)
{
    Put(exe, marker, "build");
    Put(installed, marker, "v1");
    EXPECT_EQ(Resolve(), exe);
    EXPECT_FALSE(QDir(user).exists());
}

TEST_F(ProgramFolderTest, NoDataAnywhereGivesTheExecutableFolder)
{
    QDir().mkpath(exe);
    EXPECT_EQ(Resolve(), exe);
}

TEST_F(ProgramFolderTest, InstalledDataIsCopiedOnceWithoutReplacingUserFiles)
{
    Put(installed, marker, "v1");
    Put(installed, QStringLiteral("Mech.mdb"), "mech");
    Put(installed, QStringLiteral("Step Motors/M1.mdb"), "m1");
    QFile::setPermissions(QDir(installed).filePath(QStringLiteral("Mech.mdb")), QFile::ReadOwner | QFile::ReadOther);
    Put(user, QStringLiteral("Step Motors/M1.mdb"), "edited by the user");

    EXPECT_EQ(Resolve(), user);
    EXPECT_EQ(Get(user, QStringLiteral("Mech.mdb")), "mech");
    EXPECT_TRUE(QFile::permissions(QDir(user).filePath(QStringLiteral("Mech.mdb"))) & QFile::WriteOwner);
    EXPECT_EQ(Get(user, QStringLiteral("Step Motors/M1.mdb")), "edited by the user");
    EXPECT_EQ(Get(user, marker), "v1");

    // Done once: a file the user removed stays removed.
    QFile::remove(QDir(user).filePath(QStringLiteral("Mech.mdb")));
    EXPECT_EQ(Resolve(), user);
    EXPECT_EQ(Get(user, QStringLiteral("Mech.mdb")), "<missing>");

    // Another installation brings its new files, still without replacing the user's.
    Put(installed, marker, "v2");
    Put(installed, QStringLiteral("Step Motors/M2.mdb"), "m2");
    Put(installed, QStringLiteral("Step Motors/M1.mdb"), "m1 new");
    EXPECT_EQ(Resolve(), user);
    EXPECT_EQ(Get(user, QStringLiteral("Step Motors/M2.mdb")), "m2");
    EXPECT_EQ(Get(user, QStringLiteral("Step Motors/M1.mdb")), "edited by the user");
    EXPECT_EQ(Get(user, marker), "v2");
}

TEST_F(ProgramFolderTest, TestingOverrideWins)
{
    SetProgramFolderForTesting(root.path());
    EXPECT_EQ(ProgramFolder(), root.path());
    SetProgramFolderForTesting(QString());
    EXPECT_NE(ProgramFolder(), root.path());
}
