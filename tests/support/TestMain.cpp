// Test entry point: a Qt application object exists for every test, on the offscreen platform
// unless a display platform was asked for, with a data folder ($XDG_DATA_HOME) and a configuration
// folder ($XDG_CONFIG_HOME) of its own and a program folder of its own for each test, never the
// build's.
#include "ChoiceWidgets.h"
#include "PortUseListener.h"
#include "QtButtonPresses.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A data folder of the tests' own: the file type registration must not reach the user's.
    const QTemporaryDir dataHome;
    if (!dataHome.isValid())
        return 1;
    setenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()).constData(), 1);
    // And a configuration folder: the file dialogs keep their history there, and the settings
    // file of a state that names none is there, where no other test process and no user reads it.
    const QTemporaryDir configHome;
    if (!configHome.isValid())
        return 1;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()).constData(), 1);
    QApplication app(argc, argv);
    // Buttons pressed from the keyboard, motor starts and options under the arrow keys behave as in
    // the program.
    kel::InstallButtonPressRules();
    kel::InstallOptionKeys();
    // The build tree's program data, as a portable copy holds it, copied where the tests may write.
    if (!kel::test::StartWithACopyOfTheProgramFolder())
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new kel::test::ProgramFolderPerTest);
    // A use of the port outside the link's owner fails the test it happened in.
    ::testing::UnitTest::GetInstance()->listeners().Append(new kel::PortUseListener);
    return RUN_ALL_TESTS();
}
