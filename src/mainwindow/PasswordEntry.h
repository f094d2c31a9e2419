#pragma once
// The controller password dialog without its window: which keys a box takes, the passwords it
// holds and the command lines it sends.
#include <QChar>
#include <QString>

namespace kel {

class LinePort;

// Backspace, blank, "0" to "9", "A" to "Z" and "a" to "z"; every other key is dropped.
bool IsPasswordKey(QChar key);

class PasswordEntry {
public:
    enum class Box { Operator, Administrator };

    // A box's text changed; the texts of both boxes as they are now.
    void changed(Box box, const QString& operatorText, const QString& administratorText);

    bool sendEnabled() const { return sendEnabled_; }
    const QString& operatorPassword() const { return operator_; }
    const QString& administratorPassword() const { return administrator_; }

    // The unit number, "PW", the operator password, "," and the administrator password.
    QString sendLine(const QString& unitAddress) const;

private:
    QString operator_;
    QString administrator_;
    bool sendEnabled_ = false;
};

// Clears both passwords on the unit.
QString ErasePasswordLine(const QString& unitAddress);

// Send Password and Erase: the line goes out with the port opened first, as for every exchange.
// False when the port would not open (its reason has been shown) and nothing was sent.
bool SendPasswordLine(LinePort& line, const QString& text);

}  // namespace kel
