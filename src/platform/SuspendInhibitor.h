#pragma once

#include <QDBusPendingCall>
#include <QObject>
#include <QString>

// Keeps the computer from suspending itself for idleness while a countdown runs. The screen may still blank
// and lock, and a suspend that the user asks for (the lid, a menu) still happens.
class ISuspendInhibitor {
public:
    virtual ~ISuspendInhibitor() = default;
    // `reason` is what the desktop may show the user. A new hold takes the place of the one before.
    virtual void hold(const QString& reason) = 0;
    virtual void release() = 0;
};

// The desktop portal's inhibitor (org.freedesktop.portal.Inhibit) on the session bus; where no portal
// answers, an idle lock of the login manager (org.freedesktop.login1) on the system bus; with neither,
// nothing is held. No call waits for an answer: a lock granted after it was released is given back at once.
class DesktopSuspendInhibitor final : public QObject, public ISuspendInhibitor {
    Q_OBJECT
public:
    DesktopSuspendInhibitor() = default;
    // Releases what is held; the portal's lock is given back before the program ends.
    ~DesktopSuspendInhibitor() override;

    void hold(const QString& reason) override;
    void release() override;

private:
    void askLoginManager(const QString& reason, unsigned hold);
    void closePortalRequest(const QString& request, bool wait);
    void releaseHeld(bool waitForPortal);

    unsigned m_lastHold = 0;
    unsigned m_wanted = 0; // the hold still wanted; 0 when none is
    QDBusPendingCall m_portalHold = QDBusPendingCall::fromCompletedCall({});
    QString m_portalRequest;
    int m_loginLock = -1;
};
