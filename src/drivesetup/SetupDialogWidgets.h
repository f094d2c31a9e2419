#pragma once
// Controls of the drive setup dialogs, each named after its control, and the events their rules
// hang on: Enter (taken by the field, never reaching a default button), leaving a field, a key
// typed, a double click on a label.
//
//   QLineEdit* kt = RuleField("txtKt", this, [](const QString& t) { return MotorEditor::FieldAccepts(...); });
//   FieldEvents* events = FieldEvents::On(kt);
//   events->onEnter = [this] { ... };
//   events->onLeave = [this] { ... };
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kel {

// A right-aligned line edit whose edits, typed or pasted, pass `accepts` (the text an edit would
// leave, and the text before it) or are refused whole.
QLineEdit* RuleField(const QString& name, QWidget* parent,
                     std::function<bool(const QString& before, const QString& after)> accepts);
QPushButton* DialogButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent);
QLabel* DialogLabel(const QString& name, const QString& text, QWidget* parent, const QString& tip = {});

class FieldEvents : public QObject {
    Q_OBJECT

public:
    // The hooks of `widget`, made on first use and owned by it.
    static FieldEvents* On(QWidget* widget);

    // Enter or Return; the key goes no further.
    std::function<void()> onEnter;
    // The user leaves the field: not a popup or another window taking the focus, nor the window
    // closing; and not while another hook runs, so that the message box of a rule, or the focus a
    // rule puts back, does not run the rules again.
    std::function<void()> onLeave;
    // When set, runs in place of onEnter and onLeave while the user has not edited the field (a
    // line edit whose text is as code set it, or as the last rule left it): passing through a
    // field replaces no value, only a check of the value held may run. After onEnter or onLeave
    // the field counts as unedited again.
    std::function<void()> onPassThrough;
    // A key with text, before the field takes it.
    std::function<void(const QString& text)> onKeyText;
    std::function<void()> onDoubleClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FieldEvents(QWidget* widget);
    void runRule(QObject* watched, const std::function<void()>& rule);
};

// True while a rule of some dialog field runs; a rule started meanwhile is not run.
bool FieldRuleRunning();

}  // namespace kel
