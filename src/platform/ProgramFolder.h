#pragma once
// The program folder: where the program's data lives and where it writes its own files
// ("download.kel", the firmware copy, user motor files).
#include <QString>

namespace kel {

// The file the build places beside the executable and the installation in its data folder; a
// folder that holds it holds the program's data. Its text names the version of that data.
inline constexpr char kProgramDataMarker[] = "kinvora.data";

// The program folder of this run, found once: the executable's folder when it holds the data (a
// build tree or a portable copy), else the user's copy of the installed data in
// $XDG_DATA_HOME/kinvora, made from <prefix>/share/kinvora on first start.
QString ProgramFolder();

// Why the user's copy of the installed data could not be brought up to date, for the user; empty
// when it is current (or the program runs from its own folder).
QString ProgramFolderProblem();

// Makes ProgramFolder() return `folder`; an empty text goes back to the real one.
void SetProgramFolderForTesting(const QString& folder);

// The choice behind ProgramFolder(). When `exeDir` lacks the data and `installedDataDir` has it,
// the installed data is copied into `userDataDir` and that folder is returned. The copy is brought
// up to date when it is missing or was made from other data (its marker differs): files it lacks
// are added and the files the program only reads are replaced; what the installation does not
// ship and the user's motors ("Special Motors") are kept. When nothing holds the data, `exeDir`
// is returned. A link inside the copy is never followed. When the copy cannot be brought up to
// date, `problem` (if given) receives a text for the user naming the file that failed.
QString ResolveProgramFolder(const QString& exeDir, const QString& installedDataDir, const QString& userDataDir,
                             QString* problem = nullptr);

}  // namespace kel
