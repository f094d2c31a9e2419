#pragma once
// The diagnostic status window's reads without its widgets: the one-shot read step of opening and
// Refresh, the polling step of each timer tick, the zeroing of the position and the close, as one
// state machine. The window runs the two timers, calls these on their ticks and shows the members
// below afterwards.
//
// Every step holds CommBusy while it talks to the drive. The one-shot step, the zeroing and the
// close put themselves off with codes 1, 43 and 24 when the link is busy; a poll tick is dropped.
// The polls and the zeroing talk to the unit and port read at opening or at the last Refresh; after
// the user changed the unit or port, the next poll or Refresh reads the new one first.
#include "DriveStatusText.h"
#include "LinkRequests.h"
#include "WindowUnit.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace kel {

class PacketPort;

class DriveStatusPoll {
public:
    DriveStatusPoll(PacketPort& port, DeferRequest defer);

    // Opening: false when the link was busy (code 1 stored; nothing else done). Otherwise reads the
    // display units and starts the one-shot step.
    bool open();
    // Refresh: the units, then a full read at the one-shot step.
    void refresh();
    // Code 1 once the link is free: the one-shot step runs again.
    void startupRequested() { startupTimerOn = true; }

    void startupTick();
    void statusTick();
    void pollClicked();
    // The user changed the unit or port: polling stops as the Poll button stops it, what is shown
    // stays, and the next poll or Refresh reads the unit then set before it reads its status.
    void linkChanged();
    // `hourglass` is switched on for the exchange with the drive and off before any message.
    void zeroPosition(const std::function<void(bool)>& hourglass = {});

    // What the window shows.
    QString statusText;
    std::uint16_t lampStatus = 0;
    bool lampsShown = false;
    QString positionText = QStringLiteral("0");
    QString velocityText = QStringLiteral("0");
    QString positionUnit = QStringLiteral("( steps )");
    QString velocityUnit = QStringLiteral("( steps / s )");
    bool startupTimerOn = false;
    bool statusTimerOn = false;
    bool refreshEnabled = true;
    bool hourglass = false;
    bool closeWanted = false;  // a Keypad answered the one-shot read

    std::int16_t pollState = 0;
    StatusDisplayUnits units;
    QString sPosition, sVelocity;

private:
    void loadDisplayUnits();
    // In the exchange that holds the link: the unit it talks to from now on, and its display units.
    void readUnit();
    std::int16_t pollStatus(bool acceptShort);
    std::int16_t pollPosition();
    std::int16_t pollVelocity();
    void stopPolling();

    PacketPort& port_;
    DeferRequest defer_;
    // The unit whose display units were read (opening, Refresh): the polls and the zeroing go there.
    WindowUnit unit_;
    // The user changed the unit or port since: the next step reads the unit then set.
    bool readAgain_ = false;
};

}  // namespace kel
