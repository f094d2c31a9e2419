#pragma once
// Lists and option buttons as the user drives them.
//
// An editable list takes what was typed: the text is never completed inline,
// inserted into the list or matched ignoring case, and typing leaves no entry chosen (the list
// index goes to -1, the text stays). Its Enter and leave rules hang on the list itself, where the
// keys and the focus really arrive; the inner edit field only gets them passed on.
//
// A list or option handler runs when the user changes the choice: picking the entry
// or clicking the option already chosen runs nothing. Selections set from code are made with
// SelectionWidgets, which blocks the signals and runs the handler once.
//
// The arrow keys choose the option they move to in every set of options, as a click chooses it,
// also where a set can show none chosen; InstallOptionKeys does that once for the whole program.
//
//   EditableList* name = EditableList::Make(*cboMotorName_);
//   name->onChosen = [this] { editor_.chooseEntry(cboMotorName_->currentIndex()); };
//   name->onEnter = [this] { editor_.confirmName(cboMotorName_->currentText()); };
//   name->onLeave = name->onEnter;
//   OnListChosen(*cboDriveType_, [this] { chooseDriveType(cboDriveType_->currentIndex()); });
//   OnOptionChosen(*optMainMotor_, [this] { chooseServoOption(0); });
//   QApplication app(argc, argv);
//   kel::InstallOptionKeys();
#include <QObject>
#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QKeyEvent;

namespace kel {

class ListPicks;

class EditableList : public QObject {
    Q_OBJECT

public:
    // Makes `box` editable and sets it up; the hooks are owned by the box. Calling it again
    // returns the same hooks.
    static EditableList* Make(QComboBox& box);

    // The user picked an entry other than the one chosen (list, arrow keys, wheel).
    std::function<void()> onChosen;
    // Enter or Return in the list. With a hook the key goes no further; without one it goes on to
    // the window (its default button) and the list does nothing with it.
    std::function<void()> onEnter;
    // The user leaves the list: not its own drop-down opening, another window taking the focus or
    // the window closing; and not while another rule runs (RuleRunning).
    std::function<void()> onLeave;
    // When set, runs in place of onLeave when the list's text and choice are as they were when it
    // took the focus: the user only passed through, so the rule checks and changes nothing.
    std::function<void()> onPassThrough;
    // A key press with text; false discards the key.
    std::function<bool(const QKeyEvent& key)> acceptsKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EditableList(QComboBox& box);
    void typed();

    QComboBox& box_;
    ListPicks* picks_ = nullptr;
    QString enteredText_;  // the text and choice when the list took the focus
    int enteredIndex_ = -1;
};

// `handler` runs when the user picks an entry of `box` other than the chosen one.
void OnListChosen(QComboBox& box, std::function<void()> handler);

// `handler` runs when the user chooses `option` (an option button) while another was chosen, or
// none. A click on the chosen option runs nothing and leaves it chosen, also where its group lets
// an option be shown unchosen; code that checks the option runs nothing.
void OnOptionChosen(QAbstractButton& option, std::function<void()> handler);

// An arrow key on the option button that has the focus moves the focus to the nearest option of
// its set that way (its button group, else the option buttons of its frame in no group) and
// clicks it unless it is chosen already, so its handler runs as for a click. With no option that
// way the key goes on to the frame and the window. Once per application, after the QApplication
// exists; more calls do nothing.
void InstallOptionKeys();

// Marks a leave or Enter rule of a list or field as running, for as long as it lives. While one
// runs no other starts: its message box, or the focus it puts back, does not run the rules again.
class RuleRunning {
public:
    RuleRunning();
    ~RuleRunning();
    RuleRunning(const RuleRunning&) = delete;
    RuleRunning& operator=(const RuleRunning&) = delete;
    static bool now();
    // Runs `rule` marked as running, unless another rule runs.
    static void run(const std::function<void()>& rule);
};

}  // namespace kel
