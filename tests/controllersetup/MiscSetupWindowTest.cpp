// The miscellaneous setup window on screen.
#include "IntInputField.h"
#include "MiscSetupWindow.h"
#include "SetupWindowSupport.h"
#include "WindowSync.h"
#include "ProjectFileName.h"
#include "ProjectFileWriter.h"

#include <QCheckBox>

using namespace kel;
using namespace kel::test;

namespace {

using MiscWindow = WindowFixture<MiscSetupWindow>;

}  // namespace

TEST(MiscSetupWindow, EditsThroughTheControlsReachTheProjectOnOk)
{
    MiscWindow f("V5150");
    f.state.project.SetupParameterTable[rec::DF].Value = "3,\"RUN\",0,14";
    f.state.project.ProjectModified = false;
    MiscSetupWindow& w = f.open();
    EXPECT_EQ(w.objectName(), "fmGeneralSetup");
    EXPECT_EQ(w.windowTitle(), "Miscellaneous Setup");
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::Misc));
    EXPECT_EQ(f.list("DisplayCombo0")->currentText(), "Pos1 + units");
    EXPECT_EQ(f.list("DisplayCombo1")->currentText(), "Text");
    EXPECT_EQ(f.field("editDF1")->text(), "RUN");
    EXPECT_TRUE(f.field("editDF1")->isEnabled());
    EXPECT_FALSE(f.field("editDF0")->isEnabled());
    EXPECT_EQ(f.list("DisplayCombo3")->currentText(), "System Status");
    EXPECT_FALSE(f.list("DisplayCombo3")->isEditable());
    EXPECT_EQ(f.field("UnitNumText")->text(), "1");

    Choose(f.list("DisplayCombo1"), "Vel2");
    EXPECT_FALSE(f.field("editDF1")->isEnabled());
    EXPECT_TRUE(f.field("editDF1")->text().isEmpty());
    Choose(f.list("DisplayCombo2"), "Text");
    EXPECT_TRUE(f.field("editDF2")->isEnabled());
    TypeInto(f.field("editDF2"), "G,O\"{X}\n");  // the characters that would split the item stay out
    EXPECT_EQ(f.field("editDF2")->text(), "GOX");
    TypeInto(f.field("UnitNumText"), "12");
    TypeInto(f.field("PowerUpText"), "400");
    TypeInto(f.field("ScanTimeText"), "99999");
    f.find<QCheckBox>("cbScanStop1")->click();
    f.find<QCheckBox>("cbScanStop6")->click();
    f.button("cmdOK")->click();
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Misc));
    EXPECT_EQ(f.value(rec::DF), "3,6,\"GOX\",14");
    EXPECT_EQ(f.state.link.UnitAddress, "12");
    EXPECT_EQ(f.value(rec::PU), "400");
    EXPECT_EQ(f.value(rec::DY), "99999");
    EXPECT_EQ(f.value(rec::SN), "1011110");
}

// An empty or out-of-range number field never reaches the project: the field's last valid value
// is written, and OK keeps the window open on the refused field.
TEST(MiscSetupWindow, NumberFieldsWriteOnlyValidValues)
{
    MiscWindow f("K140");
    f.state.link.UnitAddress = "7";
    MiscSetupWindow& w = f.open();
    TypeInto(f.field("UnitNumText"), "");
    PrepareForDownload(f.state);
    EXPECT_EQ(f.state.link.UnitAddress, "7");
    EXPECT_EQ(f.field("UnitNumText")->text(), "7");
    TypeInto(f.field("PowerUpText"), "401");
    f.button("cmdOK")->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.value(rec::PU), "0");
    EXPECT_EQ(f.field("PowerUpText")->text(), "0");
    f.button("cmdOK")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(f.prompts.shown.empty());  // the window shows no messages of its own
}

TEST(MiscSetupWindow, AfterASaveTheSaveQuestionAsksOnlyForAnEditMadeHere)
{
    MiscWindow f("K140");
    f.open();
    const QString file = f.path(QStringLiteral("a.kel"));
    SetProjectFileName(f.state, file);
    // As File > Save does: the windows write back, the file is written, the flag goes.
    PrepareForDownload(f.state);
    ASSERT_TRUE(SaveProjectFile(f.state, file));
    f.state.project.ProjectModified = false;

    // The window's write-back sets the flag over values the file holds: no change, no question.
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_TRUE(f.prompts.shown.empty());
    EXPECT_FALSE(f.state.project.ProjectModified);
    // Nor after a Send All's write-back, made before the question.
    PrepareForDownload(f.state);
    EXPECT_FALSE(f.state.project.ProjectModified);
    EXPECT_TRUE(QuerySaveChanges(f.state));
    EXPECT_TRUE(f.prompts.shown.empty());

    // An edit made there, still being typed, is one.
    TypeInto(f.field("PowerUpText"), "12");
    f.prompts.plan(PromptAnswer::Cancel);
    EXPECT_FALSE(QuerySaveChanges(f.state));
    EXPECT_EQ(f.prompts.texts(), QStringList{"Do you want to save " + file + " before continuing?"});
}

TEST(MiscSetupWindow, CancelAndTheCloseBoxLeaveTheTable)
{
    for (bool closeBox : {false, true}) {
        MiscWindow f("Calyra");
        const SetupParameterTable before = f.state.project.SetupParameterTable;
        f.state.project.ProjectModified = false;
        MiscSetupWindow& w = f.open();
        EXPECT_EQ(f.list("DisplayCombo0")->count(), 9);
        Choose(f.list("DisplayCombo0"), "Axis Status");
        TypeInto(f.field("UnitNumText"), "44");
        if (closeBox)
            w.close();
        else
            f.button("cmdCancel")->click();
        EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::Misc));
        EXPECT_TRUE(f.state.project.ProjectModified);
        EXPECT_EQ(f.state.link.UnitAddress, "1");
        for (int i = 0; i < kSetupParamCount; ++i)
            EXPECT_EQ(f.value(i), before[i].Value) << i;
    }
}
