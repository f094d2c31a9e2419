#pragma once
// The lines of a saved Travix project that a Keypad round trip keeps: the objects a Keypad is not
// sent (the jog values and the I/O setup, decision 30) come back as the Keypad holds them.
#include <QByteArray>

namespace kel::test {

inline constexpr int kNotSentToKeypad[] = {30, 32, 33, 34, 121, 122, 123, 124};

inline QByteArray KeypadPartOf(const QByteArray& saved)
{
    QByteArray kept;
    for (const QByteArray& line : saved.split('\n')) {
        bool keypadless = false;
        for (int object : kNotSentToKeypad)
            keypadless = keypadless || line.startsWith("(" + QByteArray::number(object) + ",");
        if (!keypadless)
            kept += line + '\n';
    }
    return kept;
}

}  // namespace kel::test
