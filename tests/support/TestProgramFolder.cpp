#include "TestProgramFolder.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kel::test {

namespace {

struct Copy {
    std::unique_ptr<QTemporaryDir> dir;
    bool used = false;
};

Copy& Current()
{
    static Copy copy;
    return copy;
}

QString BuildFolder()
{
    return QStringLiteral(KEL_PROGRAM_DATA_DIR);
}

// The user's own motors are not part of the shipped data: a motor saved into the build tree by
// hand, or by a test before tests had folders of their own, would show in every test's library.
bool IsUserMotorFolder(const QFileInfo& folder)
{
    return folder.fileName() == QLatin1String("Special Motors");
}

bool CopyTree(const QFileInfo& from, const QString& to, QString& why)
{
    if (from.isDir()) {
        if (!QDir().mkpath(to)) {
            why = to + QStringLiteral(" cannot be made");
            return false;
        }
        if (IsUserMotorFolder(from))
            return true;
        const auto entries =
            QDir(from.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries)
            if (!CopyTree(entry, QDir(to).filePath(entry.fileName()), why))
                return false;
        return true;
    }
    // Not QFile::copy: it syncs every file to the disk, which made each test's copy cost half a
    // second where this takes a few milliseconds; a copy that lives for one test needs no sync.
    QFile source(from.filePath());
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        why = from.filePath() + QStringLiteral(": ") + source.errorString();
        return false;
    }
    const QByteArray content = source.readAll();
    if (content.size() != source.size()) {
        why = from.filePath() + QStringLiteral(": ") + source.errorString();
        return false;
    }
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || target.write(content) != content.size()
        || !target.flush()) {
        why = to + QStringLiteral(": ") + target.errorString();
        return false;
    }
    return true;
}

// A copy of the program's data as the build lays it out and an installation ships it, and nothing
// else of the build tree.
bool MakeCopy(QString& why)
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kel-program-XXXXXX"));
    if (!dir->isValid()) {
        why = dir->errorString();
        return false;
    }
    const QStringList names = QStringLiteral(KEL_PROGRAM_DATA_NAMES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const QFileInfo from(QDir(BuildFolder()).filePath(name));
        if (!from.exists()) {
            why = from.filePath() + QStringLiteral(" is missing: build the program's data first");
            return false;
        }
        if (!CopyTree(from, dir->filePath(name), why))
            return false;
    }
    Current().dir = std::move(dir);
    Current().used = false;
    SetProgramFolderForTesting(TestProgramFolder());
    return true;
}

}  // namespace

QString TestProgramFolder()
{
    return Current().dir ? Current().dir->path() : QString();
}

QString WritableProgramFolder(const QString& folder)
{
    const QFileInfo asked(folder);
    const QFileInfo build(BuildFolder());
    const bool same = asked.exists()
        ? asked.canonicalFilePath() == build.canonicalFilePath()
        : QDir::cleanPath(asked.absoluteFilePath()) == QDir::cleanPath(build.absoluteFilePath());
    return same ? TestProgramFolder() : folder;
}

bool StartWithACopyOfTheProgramFolder()
{
    QString why;
    if (MakeCopy(why))
        return true;
    std::fprintf(stderr, "No program folder for the tests: %s\n", qPrintable(why));
    return false;
}

void ProgramFolderPerTest::OnTestStart(const ::testing::TestInfo&)
{
    if (Current().used) {
        QString why;
        if (!MakeCopy(why)) {
            std::fprintf(stderr, "No program folder for the test: %s\n", qPrintable(why));
            std::exit(1);
        }
    }
    Current().used = true;
    // A test before may have pointed the program elsewhere and not pointed it back.
    SetProgramFolderForTesting(TestProgramFolder());
}

}  // namespace kel::test
