#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the program can ask of the system at the end of a countdown.
enum class PowerRequest { PowerOff, ForcedPowerOff, Reboot, LogOff };

// Shuts the computer down, restarts it or logs the user off. A request returns at once; the system carries
// it out afterwards. A refusal or failure is written to standard error and handed to `onFailure` with the
// system's message, also when it comes after the request.
//
// Asked beforehand, it says whether the system would carry a request out: yes, no, or only once the user has
// given a password. `answer` is the system's own word ("no", "na", "challenge") or message. A bus or a system
// that does not answer gives no answer (a line on standard error says so); nothing waits for it.
class IPowerService {
public:
    enum class Possibility { Yes, No, Challenge };
    using FailureHandler = std::function<void(const QString& message)>;
    using PossibilityHandler = std::function<void(Possibility possibility, const QString& answer)>;
    virtual ~IPowerService() = default;
    virtual void request(PowerRequest request, FailureHandler onFailure) = 0;
    virtual void askPossible(PowerRequest request, PossibilityHandler onAnswer) = 0;
};

class DesktopBus;

// The login manager on the system bus (org.freedesktop.login1).
class LogindPowerService final : public IPowerService {
public:
    explicit LogindPowerService(DesktopBus& systemBus);
    // A request still on its way is given a moment to reach the login manager, and its refusal to be handed
    // on: the program may end right after asking.
    ~LogindPowerService() override;
    LogindPowerService(const LogindPowerService&) = delete;
    LogindPowerService& operator=(const LogindPowerService&) = delete;

    void request(PowerRequest request, FailureHandler onFailure) override;
    // CanPowerOff or CanReboot; for a log off, whether the session is there.
    void askPossible(PowerRequest request, PossibilityHandler onAnswer) override;

private:
    void send(PowerRequest request, bool skipInhibitors, FailureHandler onFailure);

    DesktopBus& m_bus;
    // The answers come only while the service exists.
    QObject m_answers;
};
