#pragma once
// The main window's work area (its MDI area) as the user scrolls it when a child window is
// larger than the area:
// - each scroll bar's thumb is to its groove as the view is to the children: the toolkit's own
//   page step is the children's extent, which draws a thumb that hardly shrinks and reads as
//   the wrong way round;
// - the widget that takes the focus (by Tab, a letter or a click) is scrolled into view when it
//   lies outside it.
class QMdiArea;

namespace kel {

void KeepWorkAreaInView(QMdiArea& area);

}  // namespace kel
