#pragma once
// The program's data copied from the build into a folder of the test's own, which is the program
// folder while the object lives: what the program writes there (a Send All's packet log) stays
// out of the build's.
#include "ProgramFolderFor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace kel::test {

class OwnProgramFolder {
public:
    explicit OwnProgramFolder(const QString& folder)
    {
        const QDir from(QStringLiteral(KEL_PROGRAM_DATA_DIR));
        const QDir to(folder);
        EXPECT_TRUE(to.mkpath(QStringLiteral(".")));
        for (const char* name :
             {"Mech.mdb", "Other.mdb", "ServoTun.mdb", "UnitConv.mdb", "Step Motors", "icons", "pictures",
              "kinvora.data", "kinvora.html", "misc14.ico", "misc15.ico", "wizard-mechanics.txt"})
            Copy(from.filePath(QString::fromLatin1(name)), to.filePath(QString::fromLatin1(name)));
        folder_ = std::make_unique<ProgramFolderFor>(folder);
    }

private:
    static void Copy(const QString& from, const QString& to)
    {
        if (!QFileInfo(from).isDir()) {
            EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
            return;
        }
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString path = it.next();
            Copy(path, QDir(to).filePath(it.fileName()));
        }
    }

    std::unique_ptr<ProgramFolderFor> folder_;
};

}  // namespace kel::test
