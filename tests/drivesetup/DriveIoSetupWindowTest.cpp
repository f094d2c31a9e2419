// The drive I/O window offscreen: what it shows, its buttons, OK and Cancel, the registry, the
// status window's lamps, and a save that keeps what OK wrote.
#include "DriveIoSetupWindow.h"
#include "DriveParamTable.h"
#include "ProjectFileName.h"
#include "ProjectFileReader.h"
#include "ProjectFileWriter.h"
#include "ProjectFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kel;
using namespace kel::test;

namespace {

// Lamps registers as the DriveStatus window and counts its SetIOStatus calls, so a test can see
// how often closing with OK refreshes the status lamps.
struct Lamps : RegisteredWindow, DriveIoLamps {
    WindowKind windowKind() const override { return WindowKind::DriveStatus; }
    void SetIOStatus() override { ++calls; }
    int calls = 0;
};

// The fixture sets up a Travix project with its drive defaults and shows the MDI area, so the sub
// windows that open() adds are really shown.
struct DriveIoWindowFixture : ProjectFixture {
    QMdiArea area;
    DriveIoSetupWindow* window = nullptr;

    DriveIoWindowFixture()
    {
        state.project.ControllerFamily = kFamilyTravix;
        state.project.ControllerType = QStringLiteral("Travix");
        SetTravixDefaults(state.drive);
        ResetProject(state);
        area.show();
    }

    // The sub window deletes itself on close, so after a close and settle() the returned reference
    // must no longer be used.
    DriveIoSetupWindow& open()
    {
        window = new DriveIoSetupWindow(state);
        QMdiSubWindow* sub = area.addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        return *window;
    }

    // Posting a close only queues the deletion; delivering the deferred deletes runs it before a
    // test checks the registry or the sub-window list.
    static void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Input word 4660 with polarity 0 shows "Stop", "Jog Speed", "Jog -" and "Jog +" with captions
// A.L., A.L., A.H. and A.H. Output code 4 with polarity 3 shows "Stalled" and A.H.
TEST(DriveIoWindow, ShowsTheCodesAndPolarities)
{
    DriveIoWindowFixture f;
    f.state.drive.setup.InputDefinitions = 4660;
    f.state.drive.setup.InputPolarity = 0;
    f.state.drive.setup.OutputDefinition = 4;
    f.state.drive.setup.OutputPolarity = 3;
    DriveIoSetupWindow& w = f.open();
    EXPECT_EQ(w.windowTitle(), " I / O Setup");
    const char* names[] = {"Stop", "Jog Speed", "Jog -", "Jog +"};
    const char* captions[] = {"A.L.", "A.L.", "A.H.", "A.H."};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(w.inputList(n).currentText(), QLatin1String(names[n]));
        EXPECT_EQ(w.inputButton(n).text(), QLatin1String(captions[n]));
    }
    EXPECT_EQ(w.inputButton(2).toolTip(), "Active High");
    EXPECT_EQ(w.outputList().currentText(), "Stalled");
    EXPECT_EQ(w.outputButton().text(), "A.H.");
    EXPECT_EQ(w.inputList(3).itemText(5), "Undefined");
    EXPECT_EQ(w.findChild<QComboBox*>("cboAInput")->currentText(), "Unassigned");
    // Showing the window registers it under WindowKind::IO.
    EXPECT_TRUE(f.state.windows.registry.isOpen(WindowKind::IO));
}

// OK with values equal to the stored ones sets neither the not-downloaded mark nor
// ProjectModified, yet it still closes the window and refreshes the lamps once.
TEST(DriveIoWindow, OkWithoutAChangeLeavesTheMarksAlone)
{
    DriveIoWindowFixture f;
    f.state.drive.setup.InputDefinitions = 4660;
    f.state.drive.setup.OutputPolarity = 3;
    Lamps lamps;
    WindowRegistration reg(f.state.windows.registry, lamps);
    DriveIoSetupWindow& w = f.open();
    // Two clicks restore the output polarity to 3, so OK finds nothing changed.
    w.outputButton().click();
    w.outputButton().click();
    w.findChild<QPushButton*>("cmdOK")->click();
    f.settle();
    EXPECT_EQ(f.state.drive.setup.InputDefinitions, 4660);
    EXPECT_EQ(f.state.drive.setup.OutputPolarity, 3);
    EXPECT_FALSE(HasNotDownloadedMark(f.state));
    EXPECT_FALSE(f.state.project.ProjectModified);
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
    EXPECT_EQ(lamps.calls, 1);
}

// Input 4 keeps its unlisted code 8 while input 1 takes Kill (code 5), giving 0x8005. The click
// sets bit 0 of mask 0, and Brake writes output code 1.
TEST(DriveIoWindow, OkWritesTheChoicesAndMarks)
{
    DriveIoWindowFixture f;
    f.state.drive.setup.InputDefinitions = 0x8000;  // input 4 cannot be Move Select
    f.state.drive.setup.InputPolarity = 0;
    DriveIoSetupWindow& w = f.open();
    EXPECT_EQ(w.inputList(3).currentIndex(), -1);  // shown as no entry, kept as stored
    w.inputList(0).setCurrentIndex(4);  // Kill
    w.inputButton(0).click();
    EXPECT_EQ(w.inputButton(0).text(), "A.H.");
    EXPECT_EQ(w.inputButton(0).toolTip(), "Active High");
    w.outputList().setCurrentIndex(0);  // Brake
    w.findChild<QPushButton*>("cmdOK")->click();
    f.settle();
    EXPECT_EQ(f.state.drive.setup.InputDefinitions, 0x8005);
    EXPECT_EQ(f.state.drive.setup.InputPolarity, 1);
    EXPECT_EQ(f.state.drive.setup.OutputDefinition, 1);
    EXPECT_TRUE(HasNotDownloadedMark(f.state));
    EXPECT_TRUE(f.state.project.ProjectModified);
}

TEST(DriveIoWindow, CancelAndTheCloseBoxKeepTheValues)
{
    // Both ways of closing run in a fresh fixture. The click and the list choice must be
    // discarded, and the sub window must be gone.
    for (bool closeBox : {false, true}) {
        DriveIoWindowFixture f;
        f.state.drive.setup.InputPolarity = 12;
        DriveIoSetupWindow& w = f.open();
        w.inputButton(2).click();
        w.inputList(1).setCurrentIndex(0);
        if (closeBox)
            w.frame()->close();
        else
            w.findChild<QPushButton*>("cmdCancel")->click();
        f.settle();
        EXPECT_EQ(f.state.drive.setup.InputPolarity, 12) << closeBox;
        EXPECT_EQ(f.state.drive.setup.InputDefinitions, 0) << closeBox;
        EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO)) << closeBox;
        EXPECT_TRUE(f.area.subWindowList().isEmpty()) << closeBox;
    }
}

// Position 5 of input 3's list is Move Select, code 8 in the third nibble, so writeBack stores
// 0x800. It sets no not-downloaded mark and leaves the window's controls untouched.
TEST(DriveIoWindow, RegistryWritesBackAndReloads)
{
    DriveIoWindowFixture f;
    DriveIoSetupWindow& w = f.open();
    w.inputList(2).setCurrentIndex(5);  // Move Select
    f.state.windows.registry.find(WindowKind::IO)->writeBack();
    EXPECT_EQ(f.state.drive.setup.InputDefinitions, 0x800);
    EXPECT_FALSE(HasNotDownloadedMark(f.state));
    EXPECT_EQ(w.inputList(2).currentText(), "Move Select");  // the window stays as it was

    f.state.drive.setup.InputDefinitions = 0x0003;
    w.inputButton(0).click();
    // Reload takes the new word 0x0003 (input 1 code 3, input 3 code 0) and replaces the button
    // state, dropping the unsaved toggle.
    f.state.windows.registry.find(WindowKind::IO)->reload();
    EXPECT_EQ(w.inputList(0).currentText(), "Jog Speed");
    EXPECT_EQ(w.inputList(2).currentText(), "Undefined");
    EXPECT_EQ(w.inputButton(0).text(), "A.L.");  // the unsaved toggle is dropped
}

// A window that is built but never shown does not register, but its lists are still filled.
TEST(DriveIoWindow, AnInstanceNeverShownLeavesTheRegistryAlone)
{
    DriveIoWindowFixture f;
    {
        DriveIoSetupWindow hidden(f.state);
        EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
        EXPECT_EQ(hidden.inputList(0).itemText(8), "Warm Boot");
    }
    EXPECT_FALSE(f.state.windows.registry.isOpen(WindowKind::IO));
}

// The settings OK wrote are saved, opened into a fresh project, and saved again. The two files
// must match byte for byte.
TEST(DriveIoWindow, WhatOkWroteIsSavedAndReadBack)
{
    DriveIoWindowFixture f;
    DriveIoSetupWindow& w = f.open();
    w.inputList(0).setCurrentIndex(1);  // Jog +
    w.inputList(1).setCurrentIndex(2);  // Jog -
    w.inputList(3).setCurrentIndex(8);  // Warm Boot
    w.inputButton(3).click();
    w.outputList().setCurrentIndex(1);  // In Motion
    w.outputButton().click();
    w.findChild<QPushButton*>("cmdOK")->click();
    f.settle();
    const DriveSetup written = f.state.drive.setup;
    const QString path = f.path("io.kel");
    ASSERT_TRUE(SaveProjectFile(f.state, path));
    const QByteArray first = ProjectFixture::readAll(path);

    DriveIoWindowFixture fresh;
    // The fresh project gets the table and the Travix defaults before the file is read, as the
    // first fixture's project had.
    FillDriveParamTable(fresh.state.drive);
    SetTravixDefaults(fresh.state.drive);
    ASSERT_TRUE(OpenProjectFile(fresh.state, path));
    const DriveSetup& read = fresh.state.drive.setup;
    EXPECT_EQ(read.InputDefinitions, written.InputDefinitions);
    EXPECT_EQ(read.InputPolarity, written.InputPolarity);
    EXPECT_EQ(read.OutputDefinition, written.OutputDefinition);
    EXPECT_EQ(read.OutputPolarity, written.OutputPolarity);
    // Without this copy the second file's header would differ from the first, and the byte
    // comparison would fail for that reason alone.
    fresh.state.project.ProjectFileName = f.state.project.ProjectFileName;  // the name the header shows
    ASSERT_TRUE(SaveProjectFile(fresh.state, path));
    EXPECT_EQ(ProjectFixture::readAll(path), first);
}

}  // namespace
