// Under X, the windows that have no minimise or maximise box ask the window manager for neither
// function, in the Motif hints every X window manager reads: the transfers' progress window (no
// close box either) and the start-up dialog. Qt writes the hints from the windows' flags; read back
// from the X server as a window manager reads them. (Some window managers, openbox among them,
// offer minimising whatever a window asks.) On the offscreen platform there is nothing to read.
#include "ProgressWindow.h"
#include "ProjectFixture.h"
#include "RecordingCommands.h"
#include "StartupChoicesDialog.h"

#include <QGuiApplication>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace kel;

namespace {

// Bits of _MOTIF_WM_HINTS.
constexpr std::uint32_t kHintsFunctions = 1U << 0;
constexpr std::uint32_t kFunctionAll = 1U << 0, kFunctionMove = 1U << 2, kFunctionMinimize = 1U << 3,
                        kFunctionMaximize = 1U << 4, kFunctionClose = 1U << 5;

xcb_connection_t* XConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Flags and functions of the window's _MOTIF_WM_HINTS, as the server holds them.
std::optional<std::array<std::uint32_t, 2>> MotifFunctions(xcb_connection_t* c, const QWidget& w)
{
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr);
    if (!atom)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w.winId()), atom->atom, atom->atom, 0, 5), nullptr);
    std::free(atom);
    std::optional<std::array<std::uint32_t, 2>> got;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 8) {
        std::array<std::uint32_t, 2> hints{};
        std::memcpy(hints.data(), xcb_get_property_value(reply), sizeof hints);
        got = hints;
    }
    std::free(reply);
    return got;
}

void ExpectNoMinimiseOrMaximise(xcb_connection_t* c, QWidget& w, bool closes)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto hints = MotifFunctions(c, w);
    ASSERT_TRUE(hints.has_value());
    const auto [flags, functions] = *hints;
    EXPECT_TRUE(flags & kHintsFunctions) << "every function left to the window manager";
    EXPECT_FALSE(functions & (kFunctionAll | kFunctionMinimize | kFunctionMaximize)) << functions;
    EXPECT_TRUE(functions & kFunctionMove);
    EXPECT_EQ(static_cast<bool>(functions & kFunctionClose), closes);
}

}  // namespace

TEST(WindowManagerFunctions, TheProgressWindowAndTheStartupDialogCannotBeMinimisedOrMaximised)
{
    xcb_connection_t* c = XConnection();
    if (!c)
        GTEST_SKIP() << "needs an X display";
    {
        SCOPED_TRACE("Download Setup");
        ProgressWindow progress;
        ExpectNoMinimiseOrMaximise(c, progress, false);
        progress.finish();
    }
    {
        SCOPED_TRACE("Kel Kinvora Startup");
        test::ProjectFixture f;
        test::RecordingCommands commands{f.state};
        StartupChoicesDialog startup(f.state, commands);
        // Its close box closes the program: closing stays the window manager's to offer.
        ExpectNoMinimiseOrMaximise(c, startup, true);
    }
}
