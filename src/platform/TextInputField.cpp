/*
 * Builds a line edit whose validator judges each proposed text against the last accepted one, the
 * key rules and the typing limit.
 */
#include "TextInputField.h"

#include "KeyFilterValidator.h"

namespace kel {

TextInputField::TextInputField(TextKeys keys, QWidget* parent) : QLineEdit(parent), keys_(keys)
{
    setValidator(new KeyFilterValidator(
        [this](const QString& after) { return PassesTextKeys(before_, after, keys_, typingLimit_); }, this));
    // Tracks every text change, including text set from code, so the validator always compares
    // against the current text.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
}

}  // namespace kel
