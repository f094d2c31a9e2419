#pragma once
// The jog window's rules without its widgets: the two jog speeds, the velocity command words, the
// press and release of the direction buttons with their deferred codes, and the status window's
// poll timer paused around each command.
//
// - Codes: 20 refresh, 34/35 start (button 0/1), 46/47 stop. A release drops a start still waiting
//   for the link; a release while busy also hands its stop to the link's pending stops, which send
//   it as soon as the link is free even when another request took the slot or the window closed
// - A press checks a speed field only when the user edited it; a field passed through keeps its
//   speed, however many decimals it holds beyond those shown.
// - A press whose speed check asked a question starts nothing: the box took the release.
// - Word 0 of the velocity command is held to a signed 16-bit number, never wrapped round to the
//   other direction.
// - Jogs and their stops go to the unit and port whose resolution the window read, whatever the
//   user set since; a refresh reads the unit set then.
#include "LinkRequests.h"
#include "WindowUnit.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

class QTimer;

namespace kel {

class PacketPort;

inline const QString kJogCommText =
    QStringLiteral("Cannot communicate with the drive. Please check the wiring, comm port address and unit address.");

// Words 0 and 1 of the velocity command for v steps per 50 µs.
std::pair<std::int32_t, std::int32_t> JogVelocityWords(double v);

// The stop of a jog: object 31 with two zero words, sent without waiting for the acknowledge.
void SendJogStop(PacketPort& port);
// SendJogStop with the link held, or kept by the link's pending stops while it is busy; to `to`
// (the unit the jog window read) when given, else where the last jog went.
void StopJogWhenFree(PacketPort& port, const LinkSettings* to = nullptr);

class JogControl {
public:
    // `statusTimer` gives the status window's poll timer while that window is open.
    JogControl(PacketPort& port, DeferRequest defer, std::function<QTimer*()> statusTimer = {});

    // Reads the resolution and retakes both speeds from the project. False when the window is to
    // close (a box has said why); true also when the refresh waits for the link (code 20).
    bool updateFormInfo();

    static bool keyPasses(const QString& text, int keyCode);
    // Checks a speed field: its text when the user edited it, else the speed it holds; true when
    // a question was asked.
    bool validate(bool high);

    // Mouse press and release of direction button `index` (0 negative, 1 positive). The press is
    // true when it started the jog or stored its start.
    bool press(int index, bool leftButton);
    void release(int index);
    // Starts the jog (a press, or its deferred code once the link is free) at the unit the window
    // read. False when the link is busy.
    bool startJog(int index);
    // For the deferred codes, with CommBusy held by the caller.
    void jogMotor(int direction);
    void stopJog();
    // The unit the window read: its jogs and their stops go there. Null before the first read.
    const LinkSettings* unitRead() const { return unit_.link(); }

    void toggleSpeed() { highSpeed = !highSpeed; }

    bool highSpeed = true;  // the speed button's caption is "High"
    QString lowText, highText;
    double jogVelLow = 0, jogVelHigh = 0;
    // Set by the user's typing in a speed field, cleared when its check has run.
    bool lowEdited = false, highEdited = false;
    std::int32_t resolution = 0;
    QString speedFormat() const;

private:
    void pauseStatus(bool pause);

    PacketPort& port_;
    DeferRequest defer_;
    std::function<QTimer*()> statusTimer_;
    bool statusWasActive_ = false;
    WindowUnit unit_;
};

}  // namespace kel
