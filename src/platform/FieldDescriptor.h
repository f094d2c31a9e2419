#pragma once
// One entry field of a window, described rather than wired by hand: a window with many fields
// holds a table of these and lets a FieldBinder build, fill and collect its widgets. No widgets
// here; the value goes in and out as text through the accessors.
//
//   struct Axis { int following = 8000; double stopRate = 10; QString name; bool idle = false; };
//   Axis axis;
//   std::vector<FieldDescriptor> table = {
//       {.name = "FolErrText", .caption = "Following &Error", .kind = FieldKind::Integer,
//        .minimum = 0, .maximum = 214748647, .access = Bind(axis.following)},
//       {.name = "StopDecelText", .caption = "Stop Rate", .kind = FieldKind::Real, .maximum = 3.3e38,
//        .singlePrecision = true, .access = Bind(axis.stopRate)},
//   };
#include "EntryRules.h"
#include "NumberEntry.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kel {

enum class FieldKind {
    Integer,    // IntInputField
    Real,       // RealInputField
    List,       // drop-down list: the value is the entry's code, or its index when there are no codes
    BitString,  // one check box per character: "1" ticked, "0" not
    Text,       // TextInputField
    Check,      // one check box: "1" / "0", or the two codes given
    Options,    // option buttons in a frame, one per entry: the value is the code, or the index
    Toggle,     // a button whose caption switches between its two entries at each click: code or index
};

// How the value goes in and out of the model, as text.
struct FieldAccess {
    std::function<QString()> get{};
    std::function<void(const QString&)> set{};  // none: the field is only shown
};

// Plain values: numbers in general form, a flag as "1" / "0".
FieldAccess Bind(QString& value);
FieldAccess Bind(double& value);
FieldAccess Bind(int& value);  // a text with decimals is taken to the nearest whole number, halves to even
FieldAccess Bind(bool& value);
// A number field's value kept by a window's logic: the field shows what the entry holds and gives
// its value back to it.
FieldAccess Bind(NumberEntry& entry);

struct FieldDescriptor {
    QString name{};     // control name, the widget's objectName
    QString caption{};  // its label ("&" marks the letter); a check box's text; a bit string's frame
    FieldKind kind = FieldKind::Text;
    double minimum = 0;  // number fields
    double maximum = 0;
    int decimals = -1;             // real fields: decimal places, -1 free
    bool singlePrecision = false;  // real fields
    QString pattern{};             // number fields: the display pattern ("######0.0###"); none: general form
    int maxLength = 0;             // typing stops at this many characters; 0 no limit
    TextKeys textKeys = TextKeys::Any;
    QStringList items{};          // entries of a list, option frame or toggle; the captions of a bit string's boxes
    QStringList codes{};          // list, options, toggle: the code of each entry; check: unticked and ticked codes
    int defaultIndex = 0;         // toggle: the caption shown for a code it does not have
    bool storeShownText = false;  // number fields: store a typed value as shown rather than in general form
    QString tooltip{};
    QString labelName{};  // the label's objectName; none: the control name followed by "Label"
    FieldAccess access{};
    std::function<void()> changed{};  // after the user changes the field; never when code fills it

    // State that follows the window's logic, applied at each fill: the entries of a list whose
    // entries change (refilled only when they differ), the rules of a number field whose limits
    // or places change, and whether the field (with its label) is enabled and shown.
    std::function<QStringList()> entries{};
    std::function<NumberRules()> rules{};
    std::function<bool()> enabled{};
    std::function<bool()> visible{};
};

// The rules of a number field as its descriptor gives them.
NumberRules NumberRulesOf(const FieldDescriptor& d);
// A number field on a window logic's entry: kind, limits, places, precision and pattern come from
// the entry's rules, now and at every fill; the value goes to and from the entry.
FieldDescriptor EntryField(FieldDescriptor d, NumberEntry& entry);

}  // namespace kel
