#pragma once
// The one way the program opens its text files, with the "File Error" messages.
#include "AppState.h"
#include "TextFile.h"

#include <memory>

namespace kel {

enum class TextFileMode { Read = 0, Write = 1, ReadQuiet = 2 };

// Null on failure; Read and Write tell the user why, ReadQuiet tells nothing.
std::unique_ptr<TextInFile> OpenTextFileForReading(AppState& state, const QString& path,
                                                   TextFileMode mode = TextFileMode::Read);
std::unique_ptr<TextOutFile> OpenTextFileForWriting(AppState& state, const QString& path);

void ShowFileError(AppState& state, const QString& lead, const QString& systemText);
// "An error occurred writing the file: " with the file's name and the system's reason: the
// program writes files the user never named (its work files), so the message says which.
void ShowWriteError(AppState& state, const QString& path, const QString& systemText);

}  // namespace kel
