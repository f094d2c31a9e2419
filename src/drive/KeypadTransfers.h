#pragma once
// The Keypad, which answers in the place of a drive and keeps eight projects: its image (the
// Keypad chain from record 15), its read sequences, the stored moves it takes for both Travix
// types, the names of its projects and the choice of a location, and the Keypad's Send All and
// Retrieve All of a Travix project.
//
// A send, with CommBusy held: the location dialog (KeypadSelection), then
//   FillDriveParamTable(state.drive);
//   DriveImage image;
//   if (CompileKeypadParameters(state.drive, state.prompts(), &image) != -1)
//       DownloadToKeypadDrive(port, image, windows);   // asks, then name, precision, chain, moves
#include "DriveSequences.h"
#include "TransferWindows.h"

#include <QString>

#include <array>
#include <cstdint>

namespace kel {

class PacketPort;
struct AppState;

// The first record of the Keypad chain.
constexpr std::int16_t kKeypadChainStart = 15;
constexpr int kKeypadLocations = 8;
constexpr int kKeypadNameLength = 10;

// Builds the Keypad image: the chain of 18 records from record 15 to the empty record 27 (sent as
// 00 00), where it ends. The caller runs FillDriveParamTable just before. -1 when an encoder
// refused a value (its box has been shown), else 0; `image`, when given, then holds the copy to walk.
std::int16_t CompileKeypadParameters(DriveState& drive, Prompts& prompts, DriveImage* image = nullptr);

// The Keypad's 25 setup reads, each decoded as the drive's read-all decodes it, into `into` (the
// project's own drive state without it), except the objects the Keypad chain does not send, which
// keep their values. 0, or -1 after Abort.
std::int16_t RetrieveKeypadSetup(PacketPort& port, DriveState& into);
std::int16_t RetrieveKeypadSetup(PacketPort& port);
// The scan time, the seven profiles, then the seven distances. 0, or -1 after Abort.
std::int16_t RetrieveKeypadStoredMoves(PacketPort& port, DriveState& into);
std::int16_t RetrieveKeypadStoredMoves(PacketPort& port);
// The scan time and the seven stored moves into the Keypad; TransferStatus 0, -1 or -2.
void DownloadKeypadStoredMoves(PacketPort& port, TransferProgress& progress);

// The names of the stored projects as the Keypad sends them (object 41): 0 read, -1 nothing
// received ("No Response"), -2 no closing LF within 25 s ("Timeout! ...").
std::int16_t ReadKeypadProjectNames(PacketPort& port, QString& text);
// The eight names of that text: one per CR-ended part, a part longer than 10 characters leaves its
// location empty; after the seventh CR the rest is not taken.
std::array<QString, kKeypadLocations> SplitKeypadProjectNames(const QString& text);

// The logic of the "Select Project Name" dialog. KeypadSelectFlag holds the request (-1: for a
// retrieve) before and the outcome (-1 selected, 0 not) after.
class KeypadSelection {
public:
    explicit KeypadSelection(PacketPort& port) : port_(port) {}
    // The dialog's load: opens the port, waits a second and reads the names. False when no
    // location can be chosen (the dialog then closes at once with KeypadSelectFlag 0).
    bool Load();
    const std::array<QString, kKeypadLocations>& Names() const { return names_; }
    int Selected() const { return selected_; }
    void Select(int location);
    // OK: tells the Keypad the location (object 42, plus 128 for a retrieve).
    void Confirm();
    void Cancel();

private:
    PacketPort& port_;
    std::array<QString, kKeypadLocations> names_;
    int selected_ = -1;
};

// Send All to the Keypad of a Travix project: the overwrite question, then the project name and
// the precision, the chain from record 15 and the stored moves; the outcome is shown.
void DownloadToKeypadDrive(PacketPort& port, const DriveImage& image, TransferWindows& windows);
// Retrieve All from the Keypad's selected location. True only when every read was done and taken
// over; any earlier stop leaves the project as it was.
bool UploadFromKeypadDrive(PacketPort& port, TransferWindows& windows);

}  // namespace kel
