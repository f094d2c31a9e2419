/*
 * Tests that PrepareForDownload asks the open windows to write back and UpdateFormsAfterReceive
 * asks them to reload, in a fixed order by window kind rather than the order of registration, and
 * that a WindowRegistration removes its window from the registry when it goes out of scope. Each
 * RecordingWindow adds "<name> write" or "<name> load" to one shared list.
 */
#include "WindowSync.h"

#include "RecordingWindow.h"

#include <gtest/gtest.h>

using namespace kel;
using test::RecordingWindow;

TEST(WindowSync, PrepareAndReloadOnlyTheOpenWindowsInTheirOrder)
{
    QStringList calls;
    AppState s;
    RecordingWindow program(WindowKind::Program, "program", calls);
    RecordingWindow axis(WindowKind::Axis, "axis", calls);
    // Registered in another order than the one they are served in.
    WindowRegistration r1(s.windows.registry, program);
    WindowRegistration r2(s.windows.registry, axis);
    s.project.ControllerType = "K140";
    s.project.ControllerFamily = kFamilyCommand;
    PrepareForDownload(s);
    UpdateFormsAfterReceive(s);
    // Program is registered first, yet axis is served before it.
    EXPECT_EQ(calls, QStringList({"axis write", "program write", "axis load", "program load"}));

    calls.clear();
    RecordingWindow io(WindowKind::IO, "io", calls);
    WindowRegistration r3(s.windows.registry, io);
    s.project.ControllerType = "Travix";
    s.project.ControllerFamily = kFamilyTravix;
    PrepareForDownload(s);
    UpdateFormsAfterReceive(s);
    // A drive project: every open window writes back; the program window is not reloaded.
    EXPECT_EQ(calls, QStringList({"axis write", "io write", "program write", "axis load", "io load"}));

    calls.clear();
    // With no controller family, nothing is reloaded.
    s.project.ControllerFamily = kFamilyNone;
    UpdateFormsAfterReceive(s);
    EXPECT_TRUE(calls.isEmpty());
}

TEST(WindowSync, AClosedWindowLeavesTheRegistry)
{
    QStringList calls;
    AppState s;
    {
        RecordingWindow axis(WindowKind::Axis, "axis", calls);
        WindowRegistration r(s.windows.registry, axis);
        EXPECT_TRUE(s.windows.registry.isOpen(WindowKind::Axis));
    }
    // The registration's scope has ended, so preparing a download calls no window.
    EXPECT_FALSE(s.windows.registry.isOpen(WindowKind::Axis));
    s.project.ControllerType = "K140";
    s.project.ControllerFamily = kFamilyCommand;
    PrepareForDownload(s);
    EXPECT_TRUE(calls.isEmpty());
}
