/*
 * Builds labels and line edits that carry an object name chosen by the caller, so each control can
 * be found by that name; the integer field also gets a tooltip, an optional right alignment and a
 * validator.
 */
#include "NamedWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace kel {

QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* IntegerField(const QString& name, const QString& tip, QWidget* parent, bool alignRight)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setToolTip(tip);
    if (alignRight)
        field->setAlignment(Qt::AlignRight);
    // The pattern also lets an empty text and a lone "-" through, so the user can clear the field
    // or start a negative number; the validator is parented to the field and goes with it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,6}")), field));
    return field;
}

}  // namespace kel
