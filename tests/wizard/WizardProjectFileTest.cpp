/*
 * Saves projects built by the wizard and opens them again the way File > Open does. The checks are
 * that type, axis count and setup records come back unchanged, and that a Travix project accepted
 * on the first step keeps its type. A new project must also write empty revision fields, not the
 * revisions a previously read unit left in the state. Opened gives each read its own fixture, so
 * nothing is shared with the writing side except the file.
 */
#include "WizardModel.h"

#include "DriveParamTable.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectOpen.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// A project built by the wizard, saved, and opened again as File > Open does.
struct Opened {
    test::ProjectFixture fx{QStringLiteral("K140")};
    bool open(const QString& file)
    {
        // The type scan must report Read before the type is applied and the file is read; any
        // other result ends the open with false.
        if (FindControlTypeFromFile(fx.state, file) != ControlTypeScan::Read)
            return false;
        ApplyTypeForOpen(fx.state);
        return OpenProjectFile(fx.state, file);
    }
};

TEST(WizardProjectFile, EveryCommandLanguageTypeSavesAndOpensUnchanged)
{
    // Each command-language option is walked to the summary and finished, then saved and reopened
    // on its own fixture.
    for (int option : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        test::ProjectFixture fx{QStringLiteral("K140")};
        fx.state.project.ProjectIsNew = true;
        WizardModel model(fx.state);
        model.flow.load();
        model.flow.chooseController(option);
        model.controller.chooseMechanics(21);  // Motor Only
        while (model.flow.CurrentStep != kSummaryStep)
            model.flow.navigate(WizardButton::Next);
        // Finish on the summary ends the wizard as Finished for these types, unlike the Travix
        // case below, which goes to the builder.
        ASSERT_EQ(model.flow.navigate(WizardButton::Finish), WizardExit::Finished);
        const QString file = fx.path(QStringLiteral("w%1.kel").arg(option));
        ASSERT_TRUE(SaveProjectFile(fx.state, file)) << option;

        Opened o;
        ASSERT_TRUE(o.open(file)) << option;
        const Project& a = fx.state.project;
        const Project& b = o.fx.state.project;
        EXPECT_EQ(b.ControllerType, a.ControllerType);
        EXPECT_EQ(b.AxisCount, a.AxisCount);
        // The Calyra motor position is written " 3"; the file reads it back as the same position.
        for (int i = 0; i <= 60; ++i)
            EXPECT_EQ(b.SetupParameterTable[i].Value, a.SetupParameterTable[i].Value.trimmed())
                << a.ControllerType.toStdString() << " record " << i;
        EXPECT_TRUE(QString::fromLatin1(fx.readAll(file)).contains(QStringLiteral("GR")));
    }
}

TEST(WizardProjectFile, ATravixProjectAcceptedOnStepZeroSavesItsType)
{
    test::ProjectFixture fx{QStringLiteral("K140")};
    fx.state.project.ProjectIsNew = true;
    WizardModel model(fx.state);
    model.flow.load();
    model.flow.chooseController(14);
    // For a Travix type, Finish on step 0 hands over to the builder, and the recommended test
    // speeds are already filled in by then.
    EXPECT_EQ(model.flow.navigate(WizardButton::Finish), WizardExit::ToBuilder);
    EXPECT_EQ(fx.state.drive.setup.RecTestSpeeds[3], 7);
    const QString file = fx.path(QStringLiteral("t.kel"));
    ASSERT_TRUE(SaveProjectFile(fx.state, file));
    Opened o;
    // The reading side is set up as a Travix drive, with its defaults and parameter table filled,
    // before the file is opened.
    o.fx.state.project.ControllerFamily = kFamilyTravix;
    SetTravixDefaults(o.fx.state.drive);
    FillDriveParamTable(o.fx.state.drive);
    ASSERT_TRUE(o.open(file));
    EXPECT_EQ(o.fx.state.project.ControllerType, "Travix");
    EXPECT_EQ(o.fx.state.project.ControllerFamily, kFamilyTravix);
}

TEST(WizardProjectFile, AProjectBuiltAfterAnotherUnitRecordsNoRevisionOfThatUnit)
{
    for (const int option : {5, 9}) {  // a Q3150; a Travix - Orvane
        SCOPED_TRACE(option);
        test::ProjectFixture fx{QStringLiteral("Q3150")};
        // As a Retrieve All of a controller and the drive information left them.
        Project& p = fx.state.project;
        // Revisions a previous unit left in the state; the new project must not write them out.
        p.FirmwareRevision = QStringLiteral("*2.10A ");
        p.AmpBoardRevision = QStringLiteral("C4");
        p.IOBoardRevision = QStringLiteral("B2");
        p.ProjectIsNew = true;
        WizardModel model(fx.state);
        model.flow.load();
        model.flow.chooseController(option);
        if (option == 5) {
            model.controller.chooseMechanics(21);  // Motor Only
            while (model.flow.CurrentStep != kSummaryStep)
                model.flow.navigate(WizardButton::Next);
        }
        // Option 5 is walked to the summary and finishes; option 9 finishes from step 0 and goes
        // to the builder.
        ASSERT_EQ(model.flow.navigate(WizardButton::Finish), option == 5 ? WizardExit::Finished : WizardExit::ToBuilder);
        const QString file = fx.path(QStringLiteral("new.kel"));
        ASSERT_TRUE(SaveProjectFile(fx.state, file));
        const QString text = QString::fromLatin1(fx.readAll(file));
        // The firmware revision line must be written with nothing after the equals sign.
        EXPECT_TRUE(text.contains(QStringLiteral("{ *Firmware Revision = }\r\n"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("2.10A")));
        // The amp and I/O board revision lines are checked only for the Travix option.
        if (option == 9) {
            EXPECT_TRUE(text.contains(QStringLiteral("{ *Amp Board Rev = }\r\n")));
            EXPECT_TRUE(text.contains(QStringLiteral("{ *I / O Board Rev = }\r\n")));
        }
    }
}

}  // namespace
}  // namespace kel
