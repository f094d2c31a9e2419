/*
 * Builds a Travix project through the wizard pages, accepts it, and checks the committed drive
 * setup. It then saves the project as a file and checks the text lines written. Finally it opens
 * the file in a fresh project, as File > Open does, and compares each setup field with the
 * accepted one.
 */
#include "TravixFixture.h"

#include "DriveParamTable.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectOpen.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// A Travix project built through every page, accepted, saved as a file and opened again as File >
// Open does.
TEST(TravixProjectFile, AcceptedProjectSavesAndOpensUnchanged)
{
    test::TravixFixture t;
    WizardModel& m = *t.model;
    t.toMotorPage(9);
    m.travixMotor.chooseEntry(t.entry("U1"));
    m.flow.navigate(WizardButton::Next);
    m.travixMechanics.chooseSystem(1);  // belts, kilograms
    m.travixMechanics.chooseMoveUnit(2);
    // The drive holds two decimals, so this typed load is expected back as 12.34.
    m.travixMechanics.loadTyped("12.345");
    m.flow.navigate(WizardButton::Next);
    // The tooth count goes straight into the setup rather than through the page.
    t.setup().ToothCount = 50;
    m.travixResolution.typed("10000");
    m.travixResolution.check();
    m.flow.navigate(WizardButton::Next);
    m.travixIo.chooseInput(0, 1);  // Jog +
    m.travixIo.chooseInput(2, 6);  // Stop
    m.travixIo.toggleInput(3);
    m.travixIo.chooseOutput(0);  // Brake
    m.travixIo.toggleOutput();
    m.flow.navigate(WizardButton::Next);
    // A Travix Finish from the summary hands over to the builder instead of ending the wizard.
    ASSERT_EQ(m.flow.CurrentStep, kSummaryStep);
    ASSERT_EQ(m.flow.navigate(WizardButton::Finish), WizardExit::ToBuilder);

    // This is a copy, so the later open into another fixture cannot change what the reopened
    // values are compared with.
    const DriveSetup a = t.setup();
    EXPECT_EQ(t.fx.state.project.ControllerType, "Travix - Orvane");
    EXPECT_EQ(a.MotorName, "U1");
    EXPECT_EQ(a.LoadUnit, load_unit::Kilograms);
    EXPECT_EQ(a.LoadMassOrInertia, 12.34);
    EXPECT_EQ(a.GearRatioMotorRevs, 1);
    EXPECT_EQ(a.GearRatioDistance, 60);
    // The file writes these words as four-digit strings, e.g. 0x0401 appears below as "1040".
    EXPECT_EQ(a.InputDefinitions, 0x0401);
    EXPECT_EQ(a.InputPolarity, 4);
    EXPECT_EQ(a.OutputDefinition, 1);
    EXPECT_EQ(a.OutputPolarity, 1);
    EXPECT_EQ(a.MechSystem, 1);
    EXPECT_EQ(a.RecTestSpeeds[3], 7);

    const QString file = t.fx.path(QStringLiteral("travix.kel"));
    ASSERT_TRUE(SaveProjectFile(t.fx.state, file));
    const QString text = QString::fromLatin1(t.fx.readAll(file));
    // The file keeps the load with every decimal the drive holds and the test speeds with two.
    for (const char* line :
         {"(2,2)Command Resolution (steps/rev) - 10000\r\n", "(10,10)Motor Type - U1\r\n",
          "(1,1)Gear Ratio (revs:(mm)) - 1:60\r\n", "(16,16)Mechanical System - 1\r\n",
          "(16,90)Load Mass (kg) - 12.34\r\n", "(121,120)Discrete Input Polarity - 0001\r\n",
          "(122,121)Discrete Output Polarity - 1000\r\n", "(123,122)Discrete Input Definition - 1040\r\n",
          "(124,123)Discrete Output Definition - 1000\r\n", "{ *TestSpeedRec(1) - 0.29 }\r\n"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;

    // The second fixture is a separate state, so every value read back must come from the file and
    // not from memory.
    test::ProjectFixture o{QStringLiteral("K140")};
    o.state.project.ControllerFamily = kFamilyTravix;
    // The defaults and the parameter table are set before the scan, so the open fills a complete
    // Travix drive.
    SetTravixDefaults(o.state.drive);
    FillDriveParamTable(o.state.drive);
    // The controller type is read from the file first and applied before the full open.
    ASSERT_EQ(FindControlTypeFromFile(o.state, file), ControlTypeScan::Read);
    ApplyTypeForOpen(o.state);
    ASSERT_TRUE(OpenProjectFile(o.state, file));
    const DriveSetup& b = o.state.drive.setup;
    EXPECT_EQ(o.state.project.ControllerType, "Travix - Orvane");
    EXPECT_EQ(b.MotorName, a.MotorName);
    EXPECT_EQ(b.StepResolution, a.StepResolution);
    EXPECT_EQ(b.InputDefinitions, a.InputDefinitions);
    EXPECT_EQ(b.InputPolarity, a.InputPolarity);
    EXPECT_EQ(b.OutputDefinition, a.OutputDefinition);
    EXPECT_EQ(b.OutputPolarity, a.OutputPolarity);
    EXPECT_EQ(b.MechSystem, a.MechSystem);
    EXPECT_EQ(b.MechPartNumber, a.MechPartNumber);
    EXPECT_EQ(b.MechLength, a.MechLength);
    EXPECT_EQ(b.LoadUnit, a.LoadUnit);
    EXPECT_EQ(b.MoveUnit, a.MoveUnit);
    EXPECT_DOUBLE_EQ(b.LoadMassOrInertia, a.LoadMassOrInertia);
    // The speeds are compared within 0.005 because the file keeps two decimals of each.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(b.RecTestSpeeds[i], a.RecTestSpeeds[i], 0.005) << i;
}

}  // namespace
}  // namespace kel
