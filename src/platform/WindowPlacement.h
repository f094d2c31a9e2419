#pragma once
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kel {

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
// as the active child. A size the window gave itself is the frame's, title bar included; the
// window inside grows past what is left only as far as its content needs. A window larger than the area opens at the top left, and the area
// scrolls to the rest of it.
QMdiSubWindow* ShowChildWindow(QMdiArea& area, QWidget* child, ChildPlacement placement, ChildBorder border);

}  // namespace kel
