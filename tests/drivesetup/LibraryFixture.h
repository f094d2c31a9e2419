#pragma once
// A program folder of a test's own: the shipped template and databases copied from the build's
// program folder, and a motor library to fill.
#include "FakePrompts.h"
#include "MotorLibrary.h"
#include "SqlTestFiles.h"

#include "AppState.h"
#include "DriveParamTable.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kel::test {

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        for (const char* db : {"Other.mdb", "UnitConv.mdb", "Mech.mdb", "ServoTun.mdb"})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(KEL_PROGRAM_DATA_DIR)).filePath(QLatin1String(db)),
                                    QDir(folder).filePath(QLatin1String(db))))
                << db;
        state.setPrompts(&prompts);
        SetTravixDefaults(state.drive);
    }

    QString Path(const QString& relative) const { return QDir(folder).filePath(relative); }
    QString Group(const QString& group) const { return Path(QStringLiteral("Step Motors/") + group); }

    // Any file in the library.
    QString AddFile(const QString& group, const QString& file, const QByteArray& bytes = "x")
    {
        QDir().mkpath(Group(group));
        const QString path = QDir(Group(group)).filePath(file);
        WriteBytes(path, bytes);
        return path;
    }

    // What the number columns a row leaves out hold: 0, as in a file the program writes, or no
    // value, which every reader refuses.
    enum class Unnamed { Zero, NoValue };

    // A motor file: the template with one row; `values` is the row's column list and values in SQL.
    QString AddMotor(const QString& group, const QString& name,
                     const QString& values = QStringLiteral("(Kt, \"Tooth Count\", MotorModelName) "
                                                            "VALUES (1.5, 50, 'x Stepper Motor')"),
                     Unnamed unnamed = Unnamed::Zero)
    {
        QDir().mkpath(Group(group));
        const QString path = QDir(Group(group)).filePath(name + QStringLiteral(".mdb"));
        EXPECT_TRUE(QFile::copy(Path(QStringLiteral("Other.mdb")), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        QStringList sql = {QStringLiteral("INSERT INTO MotorList ") + values};
        if (unnamed == Unnamed::Zero) {
            for (const char* column :
                 {"Kt", "Operating Current", "Isat", "IGEN", "Inertia", "Tooth Count", "JerkFilterGain", "JerkFilterFF",
                  "Test Speed 1", "Test Speed 2", "Test Speed 3", "3rdAmplitude", "3rdPhase", "AntiResGainA",
                  "AntiResGainB", "Encoder Resolution"})
                sql << QStringLiteral("UPDATE MotorList SET \"%1\" = 0 WHERE \"%1\" IS NULL")
                           .arg(QLatin1String(column));
        }
        MakeDatabase(path, sql);
        return path;
    }

    QTemporaryDir dir;
    QString folder;
    FakePrompts prompts;
    AppState state;
};

}  // namespace kel::test
