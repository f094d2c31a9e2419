#pragma once
#include "ProgramFolder.h"
#include "TestProgramFolder.h"

namespace kel::test {

// The program folder for one test; the test's own copy of the build's data again afterwards: a
// window test that follows still finds its pictures. The build's own folder is never handed to the
// program: asked for, the test's copy of it is given.
class ProgramFolderFor {
public:
    explicit ProgramFolderFor(const QString& folder) { SetProgramFolderForTesting(WritableProgramFolder(folder)); }
    ~ProgramFolderFor() { SetProgramFolderForTesting(TestProgramFolder()); }
    ProgramFolderFor(const ProgramFolderFor&) = delete;
    ProgramFolderFor& operator=(const ProgramFolderFor&) = delete;
};

}  // namespace kel::test
