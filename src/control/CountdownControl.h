#pragma once

#include "control/StartRequest.h"
#include "platform/DateTime.h"

#include <cstdint>

// The countdown as others see it: running or not, what is left, when it ends and what it then does.
struct CountdownState {
    bool running = false;
    uint32_t secondsLeft = 0;
    DateTimeValue endsAt = 0; // local time; while running only
    EndActions endActions; // what the end does, as the window has it armed
};

// The countdown driven from outside the window (the session bus, a second copy's command line). The main
// window carries it out with its own controls, as a user would, and its countdown tells the service of a
// start, a stop and an end (CountdownService::announceChange, announceEnd).
class ICountdownControl {
public:
    virtual ~ICountdownControl() = default;
    // Sets the time and the end actions the request names (when it names any: in place of all the window's
    // own) and starts the countdown, replacing one that runs; hides the window when asked. Throws Exception
    // with the reason when the window refuses a part (a file its room does not take), and then starts nothing.
    virtual void start(const StartRequest& request) = 0;
    // Stops a running countdown, as the start/stop button; nothing when idle.
    virtual void stop() = 0;
    // Puts the end of a running countdown off by that many seconds (a target with it), as the warning before a
    // power action does; false when no countdown runs.
    virtual bool postpone(uint32_t seconds) = 0;
    // As the reset button: stops, and clears the time.
    virtual void reset() = 0;
    // Brings the window back from the tray or the taskbar and to the front.
    virtual void showWindow() = 0;
    virtual CountdownState state() const = 0;
};
