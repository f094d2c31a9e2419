/*
 * Builds the setup dialogs' line edits, buttons and labels, and FieldEvents, an event filter owned
 * by its widget that turns Enter, focus loss, typed keys and double clicks into the hooks a dialog
 * sets. Every rule runs through RuleRunning, so a rule that starts while another runs is dropped.
 * After a rule, the line edit's modified flag is cleared, so the next pass through the field
 * counts as unedited.
 */
#include "SetupDialogWidgets.h"
#include "FieldLeave.h"

#include "ChoiceWidgets.h"
#include "KeyFilterValidator.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>

#include <memory>

namespace kel {

bool FieldRuleRunning()
{
    return RuleRunning::now();
}

QLineEdit* RuleField(const QString& name, QWidget* parent,
                     std::function<bool(const QString& before, const QString& after)> accepts)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    // The text before an edit: the validator sees only the text the edit would leave.
    auto before = std::make_shared<QString>();
    // textChanged fires only after an edit is taken, so while the validator checks an edit,
    // *before still holds the text as it was before that edit.
    QObject::connect(field, &QLineEdit::textChanged, field, [before](const QString& t) { *before = t; });
    field->setValidator(new KeyFilterValidator(
        [before, accepts = std::move(accepts)](const QString& after) { return accepts(*before, after); }, field));
    return field;
}

QPushButton* DialogButton(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Enter belongs to the fields' own rules.
    button->setAutoDefault(false);
    return button;
}

QLabel* DialogLabel(const QString& name, const QString& text, QWidget* parent, const QString& tip)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(tip);
    return label;
}

FieldEvents::FieldEvents(QWidget* widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

FieldEvents* FieldEvents::On(QWidget* widget)
{
    // Returns the filter this widget already owns, so a repeated On call installs no second
    // filter, which would run each rule twice.
    if (auto* existing = widget->findChild<FieldEvents*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FieldEvents(widget);
}

void FieldEvents::runRule(QObject* watched, const std::function<void()>& rule)
{
    // A QPointer goes null if the rule destroys the edit, so the modified flag is reset only on a
    // live widget.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit*>(watched);
    if (RuleRunning::now())
        return;
    // An unedited field runs onPassThrough in place of the rule, and its modified flag stays
    // clear.
    if (onPassThrough && edit && !edit->isModified()) {
        RuleRunning::run(onPassThrough);
        return;
    }
    RuleRunning::run(rule);
    if (edit)
        edit->setModified(false);
}

bool FieldEvents::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runRule(watched, onEnter);
            return true;
        }
        if (onKeyText && !key->text().isEmpty())
            onKeyText(key->text());
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const auto* widget = static_cast<QWidget*>(watched);
        // A field that has lost focus because it is hidden runs no leave rule.
        if (LeavesField(reason) && widget->isVisible())
            runRule(watched, onLeave);
        break;
    }
    case QEvent::MouseButtonDblClick:
        // A double click is consumed only when a hook is set; otherwise it reaches the widget.
        if (onDoubleClick) {
            onDoubleClick();
            return true;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kel
