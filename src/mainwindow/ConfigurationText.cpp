/*
 * Saves the project to a work file and reads that file back as display text, so the text is
 * exactly what a save writes.
 */
#include "ConfigurationText.h"

#include "ProjectFileWriter.h"
#include "Prompts.h"
#include "TextFileOpen.h"
#include "WorkFiles.h"

namespace kel {

QString LoadConfigurationText(AppState& state, const QString& workFile)
{
    const QString path = workFile.isEmpty() ? ConfigWorkFile() : workFile;
    // When the save fails, an empty text is returned rather than an older copy of the file.
    if (!SaveWorkFile(state, path))
        return {};
    return ReadConfigurationText(state, path);
}

QString ReadConfigurationText(AppState& state, const QString& path)
{
    auto file = OpenTextFileForReading(state, path, TextFileMode::Read);
    if (!file)
        return {};

    QString text;
    QString line;
    // The limit is checked before each line is read, so the text can pass it by one line plus CR
    // LF. For example, at 32760 characters a 20-character line gives 32782; the loop stops, and
    // "too large" is told below. At exactly 32768 the loop stops, and nothing is told even if
    // lines remain.
    while (text.size() < kConfigTextLimit && file->readLine(line)) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    // On a read error, the text read so far is returned after the error is shown.
    if (file->failed()) {
        const QString why = file->errorString();
        file->close();
        state.prompts().tell(QString(), QStringLiteral("An error occurred while reading the file: ") + why);
        return text;
    }
    if (text.size() > kConfigTextLimit)
        state.prompts().tell(QString(), kConfigTooLargeText);
    file->close();
    return text;
}

}  // namespace kel
