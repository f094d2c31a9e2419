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
        if (FindControlTypeFromFile(fx.state, file) != ControlTypeScan::Read)
            return false;
        ApplyTypeForOpen(fx.state);
        return OpenProjectFile(fx.state, file);
    }
};

TEST(WizardProjectFile, EveryCommandLanguageTypeSavesAndOpensUnchanged)
{
    for (int option : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        test::ProjectFixture fx{QStringLiteral("K140")};
        fx.state.project.ProjectIsNew = true;
        WizardModel model(fx.state);
        model.flow.load();
        model.flow.chooseController(option);
        model.controller.chooseMechanics(21);  // Motor Only
        while (model.flow.CurrentStep != kSummaryStep)
            model.flow.navigate(WizardButton::Next);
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
    EXPECT_EQ(model.flow.navigate(WizardButton::Finish), WizardExit::ToBuilder);
    EXPECT_EQ(fx.state.drive.setup.RecTestSpeeds[3], 7);
    const QString file = fx.path(QStringLiteral("t.kel"));
    ASSERT_TRUE(SaveProjectFile(fx.state, file));
    Opened o;
    o.fx.state.project.ControllerFamily = kFamilyTravix;
    SetTravixDefaults(o.fx.state.drive);
    FillDriveParamTable(o.fx.state.drive);
    ASSERT_TRUE(o.open(file));
    EXPECT_EQ(o.fx.state.project.ControllerType, "Travix");
    EXPECT_EQ(o.fx.state.project.ControllerFamily, kFamilyTravix);
}

}  // namespace
}  // namespace kel
