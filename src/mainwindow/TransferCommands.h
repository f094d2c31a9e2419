#pragma once
// The Communications menu's whole-project transfers and the firmware load: how each chooses its
// route (the unit or the Keypad, a command-language controller or a Travix drive), holds the
// link, makes the open windows write back or reload, and which engine it runs. The main window is
// the host; tests use a recording one.
#include "AppState.h"

#include <cstdint>
#include <functional>

namespace kel {

class FlashScreens;
class LinePort;
class PacketPort;
class TransferWindows;

class TransferHost {
public:
    virtual ~TransferHost() = default;
    virtual AppState& state() = 0;
    // The serial link as a command line and as a packet port; null when the program runs without one.
    virtual LinePort* line() = 0;
    virtual PacketPort* packetPort() = 0;
    virtual TransferWindows& transferWindows() = 0;
    virtual FlashScreens& flashScreens() = 0;
    // The transfer target dialog, modal; `chosen` runs when it has closed, with TransferTarget
    // holding the choice. Opened during an exchange, the dialog may still be up when this returns.
    virtual void chooseTransferTarget(std::function<void()> chosen) = 0;
    // "Gathering project name info from Keypad." and the Keypad's "Select Project Name" dialog,
    // modal; KeypadSelectFlag holds the outcome.
    virtual void chooseKeypadProject() = 0;
    // The firmware load of a Travix drive on the program's link.
    virtual void loadDriveFirmware() = 0;
    virtual void deferRequest(int code) = 0;
    // The project was replaced: the codes still waiting were asked for the one before.
    virtual void dropWaitingRequests() = 0;
    virtual void prepareForDownload() = 0;
    virtual void updateFormsAfterReceive() = 0;
};

// Communications > Send All and its toolbar button.
void SendAllCommand(TransferHost& host);
// The send to the unit (deferred code 3 while the link is busy).
void SendStep(TransferHost& host);
// Deferred code 3: a Travix project goes the way Send All takes it (the Keypad or the drive, by
// the status read); any other project to the unit, as its target was chosen before.
void DeferredSend(TransferHost& host);
// The send to the Keypad (deferred code 37).
void SendToKeypad(TransferHost& host);
// Communications > Retrieve All, its toolbar button and the start-up dialog's Upload Project.
void RetrieveAllCommand(TransferHost& host);
// The retrieve from the unit (deferred code 4).
void ReceiveStep(TransferHost& host);
// Deferred code 4, as DeferredSend.
void DeferredRetrieve(TransferHost& host);
// The retrieve from the Keypad; does nothing while another command holds the link.
void RetrieveFromKeypad(TransferHost& host);
// Communications > Load FLASH Memory (deferred code 2 for the drive types).
void FlashCommand(TransferHost& host);

}  // namespace kel
