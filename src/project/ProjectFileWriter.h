#pragma once
// Writes the project as a project file, keeping one backup of the previous version.
#include "ControllerTypes.h"
#include "AppState.h"

namespace kel {

class TextOutFile;

// Saves the project; false when the file was not completely written (the user has been told).
bool SaveProjectFile(AppState& state, const QString& path);
// The project written to one of the program's own work files, which is no project of the user's:
// it never enters the recent files.
bool SaveWorkFile(AppState& state, const QString& path);

// Asks to save a modified project before it is replaced; false when the caller must stop.
bool QuerySaveChanges(AppState& state);

// The backup name of a project path: its extension replaced by "bak" (".bak" appended when the
// name has none). Empty when the backup would be the file itself.
QString BackupPathFor(const QString& path);

// Writes a text as lines of at most 65 characters where it has spaces to break at; a continuation
// line starts with four spaces.
void WriteWrappedLine(QString text, TextOutFile& out);

// The unit number as the two digits of the download lines.
QString TwoDigitUnit(const QString& unitAddress);

// The whole file: the section writers below, in file order.
void WriteProjectText(AppState& state, TextOutFile& out);

// The section writers, in file order.
void WriteFileHeader(const AppState& state, TextOutFile& out);
void WriteControllerInfo(const AppState& state, TextOutFile& out);
void WriteDownloadStart(const AppState& state, TextOutFile& out);
// A drive project's parameter lines come from the listing, rebuilt from the drive setup first.
void WriteSetupSection(AppState& state, TextOutFile& out);
void WriteSetupParamLine(const AppState& state, int recordIndex, TextOutFile& out);
// One setup entry: mnemonic, ":" and value padded on the right to entryWidth characters (a longer
// entry kept whole), then the record's comment. Empty when the record has no mnemonic or value.
QString SetupEntryText(const AppState& state, int recordIndex, int entryWidth);
void WriteProgramsSection(const AppState& state, TextOutFile& out);
void WriteDownloadEnd(const AppState& state, TextOutFile& out);

}  // namespace kel
