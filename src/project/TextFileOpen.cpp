/*
 * Opens text files for reading or writing and reports failures through a "File Error" prompt. On
 * failure an opener returns nullptr, and a read in any mode other than TextFileMode::Read fails
 * without a message.
 */
#include "TextFileOpen.h"

#include "Prompts.h"

namespace kel {

void ShowFileError(AppState& state, const QString& lead, const QString& systemText)
{
    state.prompts().tell(QStringLiteral("File Error"), lead + systemText);
}

void ShowWriteError(AppState& state, const QString& path, const QString& systemText)
{
    ShowFileError(state, QStringLiteral("An error occurred writing the file: "), path + QStringLiteral(": ") + systemText);
}

std::unique_ptr<TextInFile> OpenTextFileForReading(AppState& state, const QString& path, TextFileMode mode)
{
    auto file = std::make_unique<TextInFile>();
    if (file->open(path))
        return file;
    if (mode == TextFileMode::Read)
        ShowFileError(state, QStringLiteral("An error occurred reading the file: "), file->errorString());
    return nullptr;
}

std::unique_ptr<TextOutFile> OpenTextFileForWriting(AppState& state, const QString& path)
{
    auto file = std::make_unique<TextOutFile>();
    if (file->open(path))
        return file;
    // Write failures are always reported, with the path placed before the system text.
    ShowWriteError(state, path, file->errorString());
    return nullptr;
}

}  // namespace kel
