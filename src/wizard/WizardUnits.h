#pragma once
// The unit lists of the wizard's units page on plain list models (the data_DU procedures), shared
// by the units, motor and mechanics pages. A list model is what a drop-down list shows: its
// entries and the selected position; the window mirrors it.
#include <QString>
#include <QStringList>

namespace kel {

struct ChoiceList {
    QStringList items;
    int selected = -1;
    bool enabled = true;

    int count() const { return static_cast<int>(items.size()); }
    QString text() const { return selected >= 0 && selected < count() ? items[selected] : QString(); }
    void clear()
    {
        items.clear();
        selected = -1;
    }
    // Position 0 when the position is outside the list (and the list is not empty).
    void selectChecked(int position);
};

// Linear is the 16-bit flag of the Parts: only 1 counts as linear.
void FillDistanceUnits(ChoiceList& combo, int linear);
void SelectDistanceUnit(ChoiceList& combo, int code);
int GetDistanceUnitIndex(const QString& text);
void FillVelocityUnits(ChoiceList& combo, int linear, const QString& distance);
void SelectListIndexChecked(ChoiceList& combo, int position);
void FillAccelerationUnits(ChoiceList& combo, int linear, const QString& distance);
void SelectAccelerationUnit(ChoiceList& combo, int code);
int GetAccelerationUnitCode(const ChoiceList& combo);

}  // namespace kel
