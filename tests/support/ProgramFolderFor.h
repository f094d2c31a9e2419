#pragma once
#include "ProgramFolder.h"

namespace kel::test {

// The program folder for one test; the real one again afterwards.
class ProgramFolderFor {
public:
    explicit ProgramFolderFor(const QString& folder) { SetProgramFolderForTesting(folder); }
    ~ProgramFolderFor() { SetProgramFolderForTesting(QString()); }
    ProgramFolderFor(const ProgramFolderFor&) = delete;
    ProgramFolderFor& operator=(const ProgramFolderFor&) = delete;
};

}  // namespace kel::test
