#pragma once

#include "platform/LogindSuspendLock.h"
#include "platform/PortalSuspendLock.h"

#include <QString>

class DesktopBus;

// Keeps the computer from suspending itself for idleness while a countdown runs. The screen may still blank
// and lock, and a suspend that the user asks for (the lid, a menu) still happens.
class ISuspendInhibitor {
public:
    virtual ~ISuspendInhibitor() = default;
    // `reason` is what the desktop may show the user. A new hold takes the place of the one before.
    virtual void hold(const QString& reason) = 0;
    virtual void release() = 0;
};

// The desktop portal's lock; where the portal does not hold it (none there, no answer in time, or a refusal,
// whenever it comes), the login manager's idle lock; with neither, nothing is held. No call waits for an
// answer: a lock granted after it was released is given back at once.
class DesktopSuspendInhibitor final : public ISuspendInhibitor {
public:
    DesktopSuspendInhibitor(DesktopBus& sessionBus, DesktopBus& systemBus);
    // Releases what is held; a lock still on its way is given back before the program ends.
    ~DesktopSuspendInhibitor() override;

    void hold(const QString& reason) override;
    void release() override;

private:
    // Before the portal's part, so that it is there for as long as a refusal of the portal may ask it.
    LogindSuspendLock m_loginManager;
    PortalSuspendLock m_portal;
};
