#pragma once
// How a button press meets the field being edited, once for every window.
//
// - Keyboard: a button pressed by its letter (its own mnemonic in a dialog; the child windows'
//   router calls TakeFocusForPress itself) or by Enter as a dialog's default button first takes
//   the focus, as a mouse click gives it, so the field being left runs its leave rule. When that
//   rule keeps the user in the field (the focus went back there), or the button was closed,
//   disabled or hidden meanwhile, the press does nothing. A letter press clicks at once. Space
//   needs nothing: the button already holds the focus. When the window stays open and the
//   button's action left the focus on the button, or on the widget the focus passed to as the
//   button was disabled meanwhile, the focus goes back to the field, so the next keys are not
//   lost on a button.
// - Enter on a focused push or tool button presses that button, in child windows as in dialogs.
// - Motor stops: a button marked with StopsMotor takes no focus from a click, so a click, its
//   letter or Enter stops at once; the field being edited keeps the focus and runs its rule when
//   it is left. Tab reaches it, so a keyboard user can stop the motor too (Space or Enter).
// - Motor starts: Qt moves the focus, and so runs the leave rule, before a mouse press reaches
//   the button; a box shown then takes the release on screen. A left press on a button marked
//   with StartsMotor that saw a modal box before it arrived is dropped: nothing starts and the
//   button does not stay down. A box shown between press and release cancels the click; the
//   release itself still arrives, so a press-and-hold handler still stops.
// - Every modal window that is shown is counted (ModalBoxes.h).
//
//   QApplication app(argc, argv);
//   kel::InstallButtonPressRules();
//   ...
//   StartsMotor(*run, [this] { return !testRunning(); });
#include <functional>

class QAbstractButton;

namespace kel {

// Once per application, after the QApplication exists; more calls do nothing.
void InstallButtonPressRules();

// Moves the focus to `button` as a click would (not to a button that takes no focus). True when
// the press may go on: the button is still there, enabled and visible, and holds the focus.
bool TakeFocusForPress(QAbstractButton& button);

// A press from the keyboard (a letter, Enter on the default button): the field is left as a
// click leaves it, the button is clicked, and the focus goes back to the field when the window
// stays open and the button's action left the focus on the button. False when nothing was pressed.
bool PressFromKeyboard(QAbstractButton& button);

// A command of the main window (a menu item, a toolbar button, closing the program) takes the
// field being typed into first, as a click elsewhere would: its leave rule runs. So does every
// field left waiting in a window that lost the activation (another window or program, a popup,
// the menu bar opened by Alt), whichever program is active. False when a rule kept the user in
// its field or refused the value (a box came up and the field shows again what it held when the
// user entered it): the command must not run. A field keeps its window's focus after a value it
// took, so typing goes on where it was.
bool TakeFocusedField();

// Marks a button whose press stops a motor (false: it starts one again, for a toggle back at its
// start caption).
void StopsMotor(QAbstractButton& button, bool stops = true);

// Marks a button whose press starts a motor. `starting` says whether a press now would start one
// (false for a toggle that reads "Stop"); none: every press starts.
void StartsMotor(QAbstractButton& button, std::function<bool()> starting = {});

}  // namespace kel
