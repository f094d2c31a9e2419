#pragma once
// Lets an edit of a line edit through only when a rule accepts the text it would leave; typing and
// pasting alike, and a refused paste changes nothing.
#include <QValidator>

#include <functional>
#include <utility>

namespace kel {

class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(std::function<bool(const QString&)> accepts, QObject* parent)
        : QValidator(parent), accepts_(std::move(accepts))
    {
    }

    State validate(QString& input, int&) const override { return accepts_(input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString&)> accepts_;
};

}  // namespace kel
