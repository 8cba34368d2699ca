#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// What the program can ask of the system at the end of a countdown.
enum class PowerRequest { PowerOff, ForcedPowerOff, Reboot, LogOff };

// Shuts the computer down, restarts it or logs the user off. A request returns at once; the system carries
// it out afterwards. A refusal or failure is written to standard error and handed to `onFailure` with the
// system's message, also when it comes after the request.
class IPowerService {
public:
    using FailureHandler = std::function<void(const QString& message)>;
    virtual ~IPowerService() = default;
    virtual void request(PowerRequest request, FailureHandler onFailure) = 0;
};

// The login manager on the system bus (org.freedesktop.login1).
class LogindPowerService final : public IPowerService {
public:
    LogindPowerService() = default;
    // A request still on its way is given a few seconds to reach the login manager: the program may end right
    // after asking.
    ~LogindPowerService() override;
    LogindPowerService(const LogindPowerService&) = delete;
    LogindPowerService& operator=(const LogindPowerService&) = delete;

    void request(PowerRequest request, FailureHandler onFailure) override;

private:
    struct Pending;
    void send(PowerRequest request, bool skipInhibitors, FailureHandler onFailure);
    void report(Pending& pending);

    std::vector<std::shared_ptr<Pending>> m_pending;
    // Parent of the reply watchers, so that none outlives the service.
    QObject m_watchers;
};
