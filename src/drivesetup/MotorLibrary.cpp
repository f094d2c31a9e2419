/*
 * Builds and searches the in-memory index of motor files under the program folder's Step Motors
 * folder. BuildMotorLibrary walks subfolders and files in case-insensitive name order and marks
 * entries of a folder ending in Special Motors as user motors. The lookups only compare names with
 * what the walk found. MotorNamePathFault decides whether a typed name may become the name of a
 * new file.
 */
#include "MotorLibrary.h"

#include "DriveSetup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kel {

QString MotorLibraryRoot(const QString& programFolder)
{
    return QDir(programFolder).filePath(kStepMotorsFolder);
}

QString UserMotorFolder(const QString& programFolder)
{
    return QDir(MotorLibraryRoot(programFolder)).filePath(kSpecialMotorsFolder);
}

bool IsUserMotorFolder(const QString& folderPath)
{
    // The test looks only at the end of the path and is case-sensitive, so a folder ending
    // "special motors" is not a user folder.
    return folderPath.endsWith(kSpecialMotorsFolder, Qt::CaseSensitive);
}

MotorLibraryIndex BuildMotorLibrary(const QString& programFolder)
{
    MotorLibraryIndex index;
    const QDir root(MotorLibraryRoot(programFolder));
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    // Without QDir::Hidden, hidden entries are left out, such as the dot-named part files
    // CreateUserMotorFile builds.
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, order);
    for (const QString& folder : folders) {
        const QDir group(root.filePath(folder));
        const std::int16_t special = IsUserMotorFolder(group.path()) ? 1 : 0;
        for (const QString& file : group.entryList(QDir::Files, order)) {
            // The cap ends the whole walk, so folders after the limit add nothing.
            if (static_cast<int>(index.size()) >= kMaxLibraryEntries)
                return index;
            // The cut is bounded by the file name's length, so "ab" gives an empty name instead of
            // failing; "Demo.mdb" gives "Demo".
            index.push_back({file.chopped(std::min<qsizetype>(4, file.size())), file, group.filePath(file), special});
        }
    }
    return index;
}

int FindMotorInList(const MotorLibraryIndex& index, const QString& name)
{
    for (size_t i = 0; i < index.size(); ++i)
        if (index[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

int FindMotorFile(const MotorLibraryIndex& index, const QString& name)
{
    const QString file = name + kMotorFileSuffix;
    for (size_t i = 0; i < index.size(); ++i)
        if (index[i].FileName == file)
            return static_cast<int>(i);
    return -1;
}

std::int16_t GetMotorFileKind(const MotorLibraryIndex& index, const QString& name)
{
    const int at = FindMotorFile(index, name);
    // The lookup is by file name, so the kind returned is that of the file "<name>.mdb".
    return at < 0 ? std::int16_t(-1) : index[static_cast<size_t>(at)].SpecialMotor;
}

QString GetMotorFilePath(const MotorLibraryIndex& index, int n)
{
    return n >= 0 && n < static_cast<int>(index.size()) ? index[static_cast<size_t>(n)].FilePath : QString();
}

QString MotorNamePathFault(const QString& name)
{
    bool control = false;
    for (QChar c : name)
        control |= c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control;
    if (name.contains(u'/') || name.contains(u'\\') || control || name.startsWith(u'.'))
        return QStringLiteral("A motor name is the name of its file: it cannot hold \"/\", \"\\\" or control "
                              "characters, nor begin with \".\".");
    // A file of either name would stand for every project without a motor, or hide the entry of
    // a new one.
    if (name == kNoMotorName || name == QLatin1String("Custom"))
        return QStringLiteral("\"None\" and \"Custom\" cannot name a motor file: \"None\" stands for no motor "
                              "and \"Custom\" for a new one. Please enter another motor name.");
    return {};
}

}  // namespace kel
