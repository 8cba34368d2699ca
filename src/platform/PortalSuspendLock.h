#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class DesktopBus;
class QDBusMessage;

// The desktop portal's lock against suspending for idleness (org.freedesktop.portal.Inhibit on the session
// bus). A portal may hand out its request and refuse it afterwards, with a Response whose code is not 0 (the
// gtk back end inhibits nothing but idleness): that holds nothing, as no portal holds nothing. A lock granted
// after it was released is given back at once.
class PortalSuspendLock final : public QObject {
    Q_OBJECT
public:
    explicit PortalSuspendLock(DesktopBus& sessionBus);
    // Gives the lock back, also one still on its way.
    ~PortalSuspendLock() override;

    // In place of any lock before. `onRefused` runs once when the portal holds nothing after all: there is
    // none, it answers with an error or not in time, or it refuses the request, before or after handing it out;
    // never after a release.
    void take(const QString& reason, std::function<void()> onRefused);
    void release();

private slots:
    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& signal);

private:
    // The lock asked for last and not released.
    struct Take {
        unsigned number;
        QString token; // the request's last path element, which the program chooses
        std::function<void()> onRefused;
        QString request; // its handle, once the portal has answered
        QString portal; // the unique name of the portal that answered
        bool refused = false;
    };
    QString predictedRequest(const QString& token) const;
    void refuse(unsigned take);
    void close(const QString& request);

    DesktopBus& m_bus;
    bool m_listening = false;
    unsigned m_lastTake = 0;
    std::optional<Take> m_take;
};
