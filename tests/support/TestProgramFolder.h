#pragma once
// Every test runs with a program folder of its own: a copy of the build's program data, made
// afresh for each test, so that what the program writes there (work files, the firmware copy,
// motors a user saves) reaches neither the build nor the next test.
#include <QString>

#include <gtest/gtest.h>

namespace kel::test {

// The program folder the running test was given.
QString TestProgramFolder();

// The folder to hand to the program for `folder`: the running test's copy when `folder` is the
// build's own program folder, which no test may write into; any other folder as it is.
QString WritableProgramFolder(const QString& folder);

// Makes the first copy and sets it as the program folder; false, with the reason printed, when
// the build's data cannot be copied.
bool StartWithACopyOfTheProgramFolder();

// Gives each test after the first a fresh copy (the first takes the one made at the start, so a
// process that runs one test, as ctest runs them, copies once). Registered by the tests' main.
class ProgramFolderPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
};

}  // namespace kel::test
