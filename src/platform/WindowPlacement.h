#pragma once
#include <QMargins>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kel {

// The frame and title bar a desktop draws around a window of its own, as long as the platform
// has not told the real one (before the window is shown, or on a platform that draws no title bar).
inline constexpr QMargins kNominalWindowFrame(3, 26, 3, 3);

// The smallest screen the program runs on: a window's own size is never larger.
inline constexpr QSize kSmallestScreen(640, 480);

// The frame around a window of its own: the platform's once it knows one with a title bar, else
// the nominal frame.
QMargins WindowFrameMargins(const QWidget& window);

// Sizes a window of its own so that it is `outer` with its frame and title bar, as the sizes its
// form gives are counted (cut to the smallest screen): the window gets what the frame leaves, grown
// only as far as its content needs at the least. A fixed window cannot be resized. When the desktop's frame turns out other
// than assumed once the window is shown, the window follows it.
enum class OuterSizing { Fixed, Sizable };
void SetOuterSize(QWidget& window, QSize outer, OuterSizing sizing);

// Centres a dialog over the main window (the window of its parent), or on the screen when it has
// no parent. It centres once more when the dialog is shown, after its layout has given it its
// final size, so a dialog centred while it is still being built does not open off centre.
void CenterForm(QWidget& window);

// Where a child window of the main window's area opens, every time it opens.
enum class ChildPlacement {
    TopLeft,      // the area's top left corner
    Centred,      // the middle of the area
    AboveMiddle,  // centred across, its bottom edge at the main window's half height
};

// The frame of a child window: a fixed border has no minimise or maximise box; a fixed border
// without a close box leaves the window's own buttons as the only way out.
enum class ChildBorder { Fixed, FixedWithoutClose, Sizable };

// Puts the window into the area in its frame (deleted when it closes), places it and shows it
// as the active child, the focus on the control it chose or else on the first in its tab order
// that the user can act on (not a box that only shows a value, nor a bar of tabs without captions). A size the window gave itself is the frame's, title bar included; the
// window inside grows past what is left only as far as its content needs. A window larger than the area opens at the top left, and the area
// scrolls to the rest of it.
QMdiSubWindow* ShowChildWindow(QMdiArea& area, QWidget* child, ChildPlacement placement, ChildBorder border);

}  // namespace kel
