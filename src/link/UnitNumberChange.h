#pragma once
// The unit number change without its window. A command-language controller takes "UN" (one
// unit) or "AA" (numbering along a daisy chain); a drive gets the new number written to its
// address object and must acknowledge from that number; a single drive can be asked its number.
#include "DriveObjects.h"
#include "CommErrors.h"
#include "ConnectionCheck.h"

#include <QString>

namespace kel {

// A unit number field's text holds a whole number from 1 to 99.
bool IsUnitNumberText(const QString& text);

class LinePort;
class SerialLink;
struct LinkState;

// The command route (command-language controllers), on any line; the caller holds the link. Both do nothing when a number
// is not a unit number or the port will not open (its reason shown).
// "Change": the kill line, "UN", then, after a 2 s pause, the unit is checked at its new number
// (a beep when it answers, else a message). UnitAddress becomes `to` either way.
void ChangeControllerUnitNumber(LinePort& line, const QString& from, const QString& to);
// "Auto Address": the kill line and "AA" with the start number, then a beep; UnitAddress becomes
// `start`. False when nothing was sent.
bool AutoAddressControllers(LinePort& line, const QString& start);

// The drive object that holds a drive's unit number.
constexpr std::int16_t kUnitNumberObject = drive_object::UnitNumber;

class UnitNumberChange {
public:
    // The three number fields of the dialog.
    struct Fields {
        QString from;
        QString to;
        QString autoStart;
    };

    struct Hooks {
        DriveStatusRead readDriveStatusQuiet;  // default: ReadDriveStatusQuiet
    };

    explicit UnitNumberChange(SerialLink& link, Hooks hooks = {});

    // Opening: every field shows UnitAddress.
    void load();
    bool driveProject() const;
    LinkState& comm() const;
    Fields& fields() { return fields_; }

    // Each button holds the link while it talks to the unit and does nothing while another
    // exchange holds it (the dialog has it wait for the link then).
    // "Change": the drive route for a drive project, else the command route.
    void change();
    // "Auto Address" (command-language controllers).
    void autoAddress();
    // "Query Address" (drives): true when the drive told its number.
    bool queryAddress();

private:
    void changeDrive();
    void tell(const QString& title, const QString& text, bool critical);
    // A field outside 1 to 99 (the command routes send nothing then).
    void refuseNumber();

    SerialLink& link_;
    Hooks hooks_;
    Fields fields_;
};

}  // namespace kel
