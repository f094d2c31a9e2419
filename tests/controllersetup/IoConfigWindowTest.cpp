// The I/O configuration window on screen.
#include "IoConfigWindow.h"
#include "SetupWindowSupport.h"
#include "WindowSync.h"

#include <QPushButton>
#include <QTabWidget>

using namespace kel;
using namespace kel::test;

namespace {

using IoWindow = WindowFixture<IoConfigWindow>;

}  // namespace

TEST(IoConfigWindow, EditsThroughTheControlsReachTheRecordsOnOk)
{
    IoWindow f("Q3150");
    f.state.project.ProjectModified = false;
    IoConfigWindow& w = f.open();
    EXPECT_EQ(w.objectName(), "fmIO_Config");
    EXPECT_EQ(w.windowTitle(), "I/O Configuration");
    EXPECT_TRUE(f.state.project.ProjectModified);
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::IO));
    EXPECT_EQ(w.tabs().tabText(2), "Opto I/O");
    EXPECT_TRUE(w.tabs().isTabEnabled(2));
    EXPECT_FALSE(w.tabs().isTabEnabled(3));
    EXPECT_FALSE(w.tabs().isTabEnabled(4));
    EXPECT_EQ(f.list("Indata9")->count(), 0);  // the virtual lists stay empty
    EXPECT_EQ(f.list("Indata1")->currentText(), "Unassigned");
    EXPECT_EQ(f.list("Indata1")->itemText(f.list("Indata1")->count() - 1), "Registration Axis 1");
    EXPECT_EQ(f.list("Indata2")->itemText(f.list("Indata2")->count() - 1), "Registration Axis 2");
    EXPECT_EQ(f.list("Out8")->currentText(), "Programmable");
    EXPECT_EQ(f.button("cmdOEP0")->text(), "Off");
    EXPECT_EQ(f.button("cmdOEF15")->text(), "X");

    Choose(f.list("Indata2"), "Registration Axis 2");
    Choose(f.list("Out1"), "Brake Axis 2");
    f.button("cmdOEP0")->click();
    f.button("cmdOEF0")->click();  // X -> On
    f.button("cmdOEF0")->click();  // On -> Off
    f.button("cmdOES15")->click();
    f.button("cmdOES15")->click();
    f.button("cmdOES15")->click();  // back to X

    w.tabs().setCurrentIndex(2);
    QAbstractButton* opto = f.button("Opto3");
    EXPECT_EQ(opto->text(), "Input");
    EXPECT_TRUE(f.list("OptoIn3")->isVisible());
    opto->click();
    EXPECT_EQ(opto->text(), "Output");
    EXPECT_TRUE(f.list("OptoOut3")->isVisible());
    EXPECT_FALSE(f.list("OptoIn3")->isVisible());
    Choose(f.list("OptoOut3"), "Brake Axis 1");
    Choose(f.list("OptoIn4"), "Kill");
    f.button("IO_OKButton")->click();
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
    EXPECT_EQ(f.value(rec::ID), "UGUUUUUUUU-KUUUU");
    EXPECT_EQ(f.value(rec::OD), "bPPPPPPP--B-----");
    EXPECT_EQ(f.value(rec::OP), "IIOIIIII");
    EXPECT_EQ(f.value(rec::OE_P), "P,1000000000000000");
    EXPECT_EQ(f.value(rec::OE_F), "F,0XXXXXXXXXXXXXXX");
    EXPECT_EQ(f.value(rec::OE_S), "S,XXXXXXXXXXXXXXXX");
}

TEST(IoConfigWindow, SwitchingAnOptoPointBackShowsItsEarlierChoice)
{
    IoWindow f("V5140");
    f.open();
    Choose(f.list("OptoIn1"), "Analog");
    f.button("Opto1")->click();
    Choose(f.list("OptoOut1"), "Fault");
    f.button("Opto1")->click();
    EXPECT_EQ(f.button("Opto1")->text(), "Input");
    EXPECT_EQ(f.list("OptoIn1")->currentText(), "Analog");
    EXPECT_EQ(f.list("OptoOut1")->currentText(), "Fault");
    f.window->IO_OK();  // as before a save: the window stays open
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.value(rec::ID), "UUUUUUUUNUUUUUUU");
    EXPECT_EQ(f.value(rec::OD), "PPPPPPPP--------");
}

TEST(IoConfigWindow, CancelWritesNothingAndAShortLoadIsTold)
{
    for (bool closeBox : {false, true}) {
        IoWindow f("K140");
        f.state.project.SetupParameterTable[rec::ID].Value = "UUUUU";
        const SetupParameterTable before = f.state.project.SetupParameterTable;
        f.state.project.ProjectModified = false;
        IoConfigWindow& w = f.open();
        ASSERT_EQ(f.prompts.shown.size(), 2u);
        EXPECT_EQ(f.prompts.shown[0].text, "The ID command has too few parameters.");
        EXPECT_EQ(f.prompts.shown[1].text, "The ID, OD or OP command has too few parameters.");
        EXPECT_EQ(f.list("Indata1")->currentIndex(), -1);
        EXPECT_EQ(f.list("Out1")->currentText(), "Programmable");
        Choose(f.list("Out2"), "Fault");
        if (closeBox)
            w.close();
        else
            f.button("IO_CancelButton")->click();
        EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
        EXPECT_TRUE(f.state.project.ProjectModified);
        for (int r : {rec::OP, rec::ID, rec::OD, rec::OE_P, rec::OE_F, rec::OE_S})
            EXPECT_EQ(f.value(r), before[r].Value);
    }
}

TEST(IoConfigWindow, CalyraHasNoOptoPointsAndReloadsAfterAnOpen)
{
    IoWindow f("Calyra240V");
    IoConfigWindow& w = f.open();
    EXPECT_FALSE(w.tabs().isTabEnabled(2));
    EXPECT_EQ(f.list("Indata6")->itemText(15), "Analog");
    EXPECT_EQ(f.list("Indata7")->count(), 15);
    Choose(f.list("Indata3"), "Kill");
    f.state.project.SetupParameterTable[rec::ID].Value = "NUUUUUUU";
    UpdateFormsAfterReceive(f.state);
    EXPECT_EQ(f.list("Indata1")->currentText(), "Analog");
    EXPECT_EQ(f.list("Indata3")->currentText(), "Unassigned");
    PrepareForDownload(f.state);
    EXPECT_EQ(f.value(rec::ID), "NUUUUUUU");
    EXPECT_EQ(f.value(rec::OE_P), "P,00000000");
}
