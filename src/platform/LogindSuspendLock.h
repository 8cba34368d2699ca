#pragma once

#include <QObject>
#include <QString>

class DesktopBus;

// An idle lock of the login manager (org.freedesktop.login1) on the system bus: it holds back the suspend for
// idleness only, not the one the user asks for. A lock granted after it was released is given back at once.
class LogindSuspendLock final : public QObject {
    Q_OBJECT
public:
    explicit LogindSuspendLock(DesktopBus& systemBus);
    // Gives the lock back, also one still on its way.
    ~LogindSuspendLock() override;

    // In place of any lock before. A refusal is written to standard error.
    void take(const QString& reason);
    void release();

private:
    DesktopBus& m_bus;
    unsigned m_lastTake = 0;
    unsigned m_wanted = 0; // the take still wanted; 0 when none is
    int m_lock = -1;
};
