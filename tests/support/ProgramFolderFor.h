#pragma once
#include "ProgramFolder.h"

namespace kel::test {

// The program folder for one test; the build tree's data, which the test run uses, again
// afterwards: a window test that follows still finds its pictures.
class ProgramFolderFor {
public:
    explicit ProgramFolderFor(const QString& folder) { SetProgramFolderForTesting(folder); }
    ~ProgramFolderFor() { SetProgramFolderForTesting(QStringLiteral(KEL_PROGRAM_DATA_DIR)); }
    ProgramFolderFor(const ProgramFolderFor&) = delete;
    ProgramFolderFor& operator=(const ProgramFolderFor&) = delete;
};

}  // namespace kel::test
