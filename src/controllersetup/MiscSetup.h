#pragma once
// What the miscellaneous setup window shows and writes: the diagnostic display format DF as four
// positions (a display item, or a text), the unit number, the power-up program PU, the scan delay
// DY and the seven stop-scan settings SN. No widgets: the window mirrors a MiscView.
#include "AppState.h"
#include "NumberEntry.h"

#include <array>
#include <optional>

namespace kel {

// The display items a position list offers for the type: the short list of the Calyra types,
// the long list of the others; the last entry is "Text".
const QStringList& DisplayItems(const QString& controllerType);
int DisplayTextIndex(const QString& controllerType);

// One position of the display: the list entry, and the text of a "Text" position; no entry (-1)
// with the stored item as its text for a short item that is no code of the type. `stored` is the
// stored item (none when the project holds no DF), written back as it is written, an empty one
// too, while the position shows what it showed for it: a choice made and taken back is none.
struct DisplayPosition {
    int index = 0;
    QString text;
    std::optional<QString> stored;
    int storedIndex = 0;
    QString storedText;

    bool showsStored() const { return index == storedIndex && text == storedText; }
};

// A DF item as a position: one of the type's codes selects its entry; any other item of at least
// three characters is a text (without its first and last character, the quotes); a shorter one
// is kept as stored with no entry, or "Blank" when empty or quoted.
DisplayPosition ParseDisplayItem(const QString& item, const QString& controllerType);
// The DF value of four positions: a stored item the position still shows as it was, a text in
// double quotes, a short item with no entry as it was, any other entry its position. With no DF
// held, four positions as shown give an empty value; beside a choice each gives what its list shows.
QString BuildDisplayFormat(const std::array<DisplayPosition, 4>& positions, const QString& controllerType);

struct MiscView {
    std::array<DisplayPosition, 4> display;                                   // DisplayCombo(0..3) with editDF(0..3)
    NumberEntry unitNumber{{.integer = true, .minimum = 1, .maximum = 99}};   // UnitNumText
    // Typed into since the field last showed the link's unit: only then does it set the unit.
    bool unitEdited = false;
    // The link's unit the field last showed.
    QString unitShown;
    NumberEntry powerUp{{.integer = true, .minimum = 0, .maximum = 400}};     // PowerUpText
    NumberEntry scanTime{{.integer = true, .minimum = 0, .maximum = 99999}};  // ScanTimeText
    // cbScanStop: a box is ticked by a "1" at its place. The SN item as stored until the user
    // ticks or clears a box; then seven characters, "1" ticked, "0" not.
    QString scanStop = QStringLiteral("0000000");

    // The text field of a position is open only while its list reads "Text".
    bool textEnabled(int position, const QString& controllerType) const;
};

// Shows the project: DF, the unit number, PU, DY and SN. A stored number a field cannot hold
// leaves the field's last value.
void MiscLoad(const AppState& state, MiscView& view);
// A choice in position list n: any entry but "Text" empties the position's text.
void DisplayCombo_Click(MiscView& view, int position, const QString& controllerType);
// The user typed into the unit number.
void UnitNumText_Change(MiscView& view);
// The unit or port was changed elsewhere (Comm Port Setup, Change Unit Number): the unit number
// shows the unit now set, which a number typed here before that no longer replaces. A number typed
// and not yet written stays through a change that left the unit as the field showed it (the port
// alone). True when the field shows the link's unit anew.
bool MiscLinkChanged(const AppState& state, MiscView& view);
// Writes the view into DF, PU, DY and SN and marks the project modified; the unit number only
// when the user typed it (else the unit set meanwhile elsewhere would be put back). The number
// fields give their last accepted value, never an empty or out-of-range text.
void MiscOK(AppState& state, MiscView& view);

}  // namespace kel
