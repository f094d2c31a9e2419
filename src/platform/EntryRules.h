#pragma once
// What the entry fields let through as the user types or pastes, and how a number field's text is
// judged when it is checked. No widgets here: the fields of the field kit
// ask these functions.
//
// A key filter judges the text an edit would leave, against the text before it: the edit is
// refused whole (a paste too) when the result breaks a rule. Characters that were already there
// (a "," of a display pattern, say) may stay; the rules stop new ones.
#include <QString>

#include <optional>

namespace kel {

// Keys of a number field: digits always; one leading "-" when `minus`; one "." when `point`.
struct NumberKeys {
    bool minus = false;
    bool point = false;
    int decimals = -1;  // digits after the point at most; -1 any number
    int maxLength = 0;  // typing stops at this many characters; 0 no limit
};

// The keys of a field with these limits: "-" only when the minimum is below 0, "." only when
// decimals are allowed (`decimals` 0 is a whole number, -1 free decimal places).
NumberKeys NumberKeysFor(double minimum, int decimals, int maxLength = 0);

bool PassesNumberKeys(const QString& before, const QString& after, const NumberKeys& keys);

// Keys of a text field.
enum class TextKeys {
    Any,
    Latin1,      // the text goes into the project file: characters Latin-1 holds
    SetupValue,  // a setup-value item: Latin-1 without ",", the double quote, "{", "}" and line breaks
};

bool PassesTextKeys(const QString& before, const QString& after, TextKeys keys, int maxLength = 0);

// The whole text as a number: blanks around it, a sign, digits (with "," between them), one
// point, an exponent. Nothing when it holds no digit or anything else ("", ".", "-", "1.2.3").
std::optional<double> ReadEntryNumber(const QString& text);
// A stored item a number field holds by its value: empty (an item the file does not hold) or a
// plain finite number. Any other item is held as it is written.
bool IsPlainStoredItem(const QString& item);

// Why a number field refused its text.
enum class EntryFault { Empty, NotANumber, BelowMinimum, AboveMaximum };

// A refusal, as the field's refusal handler is told of it.
struct EntryRefusal {
    EntryFault fault = EntryFault::Empty;
    QString text;         // the refused text
    double value = 0;     // the number it holds (the two range faults)
    double limit = 0;     // the limit it passed (the two range faults)
    double previous = 0;  // the field's last accepted value
};

// The fault of a value against the limits, if any; `limit` is then the limit it passed.
std::optional<EntryFault> RangeFault(double value, double minimum, double maximum, double* limit = nullptr);

// The question that offers to correct a value out of range: the value's name, " value is above
// the maximum." or " value is below the minimum.", and " Do you wish to have Kinvora correct
// this value?".
QString CorrectionQuestion(const QString& subject, EntryFault fault);

}  // namespace kel
