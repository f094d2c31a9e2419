// Test entry point: a Qt application object exists for every test, on the offscreen platform
// unless a display platform was asked for.
#include "ProgramFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The build tree holds the program's data, as a portable copy does.
    kel::SetProgramFolderForTesting(QStringLiteral(KEL_PROGRAM_DATA_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
