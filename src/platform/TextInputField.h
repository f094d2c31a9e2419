#pragma once
// A text entry field whose keys follow TextKeys (EntryRules.h): a text that goes into the project
// file takes only Latin-1 characters, a setup-value item also no ",", double quote, "{", "}" or
// line break. Typed and pasted text alike; text set from code is not filtered.
#include "EntryRules.h"

#include <QLineEdit>

namespace kel {

class TextInputField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextInputField(TextKeys keys = TextKeys::Any, QWidget* parent = nullptr);

    TextKeys textKeys() const { return keys_; }
    void setTextKeys(TextKeys keys) { keys_ = keys; }
    // Typing stops at this many characters (0: no limit).
    void setTypingLimit(int characters) { typingLimit_ = characters; }
    int typingLimit() const { return typingLimit_; }

private:
    TextKeys keys_;
    int typingLimit_ = 0;
    QString before_;
};

}  // namespace kel
