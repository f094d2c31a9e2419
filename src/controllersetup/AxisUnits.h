#pragma once
// The unit and ratio texts of the axis window's Mechanics tab, and the check of its home-offset
// box: pure functions over texts, shared by the window's logic and its tests.
#include <QString>
#include <QStringList>

namespace kel {

// The distance entries: the 17 unit names for a rotary motor, six for a linear one
// ("µm", "mm", "cm", "meters", "mils", "inches").
QStringList DistanceEntries(bool linear);
// The velocity and acceleration entries built on the distance text D.
QStringList VelocityEntries(const QString& distance, bool linear);
QStringList AccelerationEntries(const QString& distance, bool linear);

// The entry a stored DU, VU or AU selects, and the code an entry stores.
int DistanceIndexForCode(const QString& du, const QStringList& entries);
QString DistanceCodeForText(const QString& entry);
int VelocityIndexForCode(const QString& vu, bool linear);
QString VelocityCodeForIndex(int index, bool linear);
int AccelerationIndexForCode(const QString& au, bool linear);
QString AccelerationCodeForIndex(int index, bool linear);

// GR "A:B": A before the colon (0 without one), B after it (the whole text without one).
struct GearRatio {
    double a = 0;
    double b = 0;
};
GearRatio ParseGearRatio(const QString& gr);

// The ratio a linear motor takes for its distance unit, as micrometres per unit; false for an
// entry without a preset.
bool LinearRatioPreset(const QString& distance, int& a, int& b);

// The home offset as the box shows a stored HO: "########0" for a whole number, else
// "######0.0###"; a text that is no number shows 0.
QString HomeOffsetShown(const QString& ho);
// What the box answers a text with: empty when it takes it, else its message.
QString HomeOffsetMessage(const QString& text);

}  // namespace kel
