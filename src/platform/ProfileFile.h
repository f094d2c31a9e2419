#pragma once
// The settings file: a private-profile file ("[section]" lines and "key=value" lines, UTF-8 text)
// read and written with the semantics the program relies on. QSettings is not used: it escapes section
// names that hold spaces and rewrites lines it does not know.
#include <QString>

namespace kel {

// Longest value a read returns; longer values are cut.
inline constexpr qsizetype kProfileValueMaxLength = 254;

// The value of `key` in `section` (both matched without regard to case), or `def` when the file,
// the section or the key is missing. Blanks around the value and one pair of enclosing double
// quotes are removed.
QString GetProfileString(const QString& path, const QString& section, const QString& key, const QString& def);

// Sets `key` in `section` to `value`: the key's line is replaced in place, or the key is added at
// the end of its section, the section at the end of the file. Every other line is kept. Returns
// false when the file cannot be written, or when a name or the value would break the line
// structure (a line break, "]" in a section name, "=" in a key).
bool WriteProfileString(const QString& path, const QString& section, const QString& key, const QString& value);

// kinvora.ini in the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
QString DefaultSettingsPath();

// The device that serial port `portNumber` (1 for the first) opens: key Port<n> of section
// [Kinvora Ports] when it is set, else /dev/ttyUSB<n-1>. Empty for a number below 1.
QString SerialDevicePath(const QString& settingsPath, int portNumber);

}  // namespace kel
