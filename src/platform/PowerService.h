#pragma once

#include <memory>
#include <vector>

// What the program can ask of the system at the end of a countdown.
enum class PowerRequest { PowerOff, ForcedPowerOff, Reboot, LogOff };

// Shuts the computer down, restarts it or logs the user off. A request returns at once; the system carries
// it out afterwards. A refusal or failure is never shown to the user, only written to standard error.
class IPowerService {
public:
    virtual ~IPowerService() = default;
    virtual void request(PowerRequest request) = 0;
};

// The login manager on the system bus (org.freedesktop.login1).
class LogindPowerService final : public IPowerService {
public:
    LogindPowerService() = default;
    // A request still on its way is given a few seconds to reach the login manager: the program may end
    // right after asking.
    ~LogindPowerService() override;
    LogindPowerService(const LogindPowerService&) = delete;
    LogindPowerService& operator=(const LogindPowerService&) = delete;

    void request(PowerRequest request) override;

private:
    struct Pending;
    std::vector<std::shared_ptr<Pending>> m_pending;
};
