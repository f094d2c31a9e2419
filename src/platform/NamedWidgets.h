#pragma once
// Small builders for the controls of our dialogs: each control carries its control name.
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace kel {

QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent);
// A field for a whole number of up to six digits, optionally negative.
QLineEdit* IntegerField(const QString& name, const QString& tip, QWidget* parent, bool alignRight = false);

}  // namespace kel
