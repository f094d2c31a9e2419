#pragma once
// The comm port setup dialog without its window: the port probe, the choices it shows, the echo
// commands, the connection test and what OK changes.
#include "ConnectionCheck.h"
#include "LinkRequests.h"
#include "LinkState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kel {

class SerialLink;
struct AppState;

constexpr int kProbedPortCount = 4;
// Index of "Other" among the port choices (0 to 3 are "Comm 1" to "Comm 4").
constexpr int kOtherPortChoice = 4;
constexpr int kMaxUnitNumber = 99;
constexpr int kMinUnitNumber = 1;
// The largest port number and transmit delay the dialog takes (16-bit values).
constexpr int kMaxPortNumber = 32767;
constexpr int kMaxTransmitDelay = 32767;

// The baud rates of the dialog's hidden list.
const QStringList& CommBaudRates();

// Tries to open each of the ports 1 to 4 on its own and says which opened. The program's port is
// closed first and stays closed.
std::array<bool, kProbedPortCount> ProbeCommPorts(SerialLink& link);

// The transmit delay a field text gives: its whole number, at least 1 and at most 32767.
int TransmitDelayValue(const QString& text);

class CommPortSetup {
public:
    // What the dialog shows; the window mirrors it after every step.
    struct Form {
        std::array<bool, kProbedPortCount> portEnabled{true, true, true, true};
        int portChoice = 0;
        bool portNumberVisible = false;
        QString portNumberText;
        QString unitText;
        QString delayText;
        bool delayVisible = true;
        QString baudText;
        bool modeEnabled = true;
        bool rs232 = false;
        bool rs485 = false;
        bool echoFrameEnabled = true;
        bool echoEnabled = true;
        bool echoOn = false;
        bool echoOff = false;
    };

    struct Hooks {
        DeferRequest defer;                       // the link is busy: put off the test
        DriveStatusRead readDriveStatus;          // default: ReadDriveStatus
        std::function<void(bool busy)> showBusy;  // hourglass and dialog disabled
        // Runs the settings' change once the link is free; empty: OK while the link is held
        // keeps the dialog open.
        std::function<void(std::function<void()>)> whenLinkFree;
    };

    CommPortSetup(SerialLink& link, CommEchoMemory& echo, Hooks hooks = {});

    // Opening: probes the ports (the port is closed afterwards) and fills the form; for a
    // command-language project a remembered echo choice is sent again. While another exchange
    // holds the link nothing is probed (every port is offered) and nothing is sent.
    void load();

    void setWhenLinkFree(std::function<void(std::function<void()>)> whenLinkFree)
    {
        hooks_.whenLinkFree = std::move(whenLinkFree);
    }

    Form& form() { return form_; }
    const Form& form() const { return form_; }
    int selectedPort() const { return selectedPort_; }
    bool driveProject() const;

    // A port button: 0 to 3 "Comm 1" to "Comm 4", kOtherPortChoice "Other".
    void choosePort(int choice);
    // Enter in the port box, or leaving it. A text that is not a port number (a whole number
    // from 1 to 32767) is refused: false, and the box shows the port chosen before.
    bool portNumberEntered(const QString& text);
    // "RS232" or "RS485"; takes effect only through OK.
    void chooseMode(bool rs485);
    // The echo buttons: sent at once to the chosen port and unit number; nothing while another
    // exchange holds the link.
    void echoOn();
    void echoOff();
    // Leaving the transmit delay field: a refused entry becomes its whole number, at least 1.
    void delayEntered();

    // Test Connection; put off (action code 5) while another command holds the link.
    void testConnection();

    // OK: true when the dialog closes; false when it stays open after a message, or silently
    // while another exchange holds the port that OK would close or open. While an exchange holds
    // the link, the settings change once it has ended (Hooks::whenLinkFree).
    bool ok();
    // The dialog has closed, however: a port its test or echo opened that nobody needs now is
    // let go.
    void closed();

private:
    static bool UnitNumberAccepted(AppState& state, const QString& unitText);
    static bool Apply(SerialLink& link, const Form& form, int selectedPort);
    void sendEcho(const QString& command);

    SerialLink& link_;
    CommEchoMemory& echo_;
    Hooks hooks_;
    Form form_;
    int selectedPort_ = 1;
};

}  // namespace kel
