#include "platform/PortalSuspendLock.h"

#include "bus/DesktopBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint SuspendFlag = 4;
// A portal that does not answer in that time is taken for none.
constexpr std::chrono::milliseconds ReplyLimit {5000};
constexpr std::chrono::milliseconds CloseLimit {1000};

} // namespace

PortalSuspendLock::PortalSuspendLock(DesktopBus& sessionBus) : m_bus(sessionBus) { }

PortalSuspendLock::~PortalSuspendLock()
{
    release();
    m_bus.drain();
}

void PortalSuspendLock::take(const QString& reason, std::function<void()> onRefused)
{
    release();
    // Listening before the first request, since the portal may refuse it before its handle comes back.
    if (!std::exchange(m_listening, true))
        m_bus.subscribe({QString(), QString(), RequestInterface, QStringLiteral("Response")}, this,
                        SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    const unsigned take = ++m_lastTake;
    const QString token = QStringLiteral("odliczak%1").arg(take);
    m_take = Take {take, token, std::move(onRefused), {}, {}};
    QDBusMessage message
        = QDBusMessage::createMethodCall(PortalService, QStringLiteral("/org/freedesktop/portal/desktop"),
                                         QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    message << QString() << SuspendFlag
            << QVariantMap {{QStringLiteral("reason"), reason}, {QStringLiteral("handle_token"), token}};
    m_bus.call(message, ReplyLimit, this, [this, take](const QDBusMessage& answer) {
        const bool handedOut = answer.type() == QDBusMessage::ReplyMessage;
        const QString request = handedOut ? answer.arguments().value(0).value<QDBusObjectPath>().path() : QString();
        if (!m_take || m_take->number != take) {
            if (handedOut)
                close(request);
            return;
        }
        if (!handedOut) {
            refuse(take);
            return;
        }
        if (m_take->refused)
            return;
        m_take->request = request;
        // From now on the request's signals count only from the portal itself.
        m_bus.call(DesktopBus::ownerQuestion(PortalService), ReplyLimit, this, [this, take](const QDBusMessage& owner) {
            if (m_take && m_take->number == take)
                m_take->portal = DesktopBus::ownerIn(owner);
        });
    });
}

// Where the portal puts a request: its folder for requests, the caller's unique name without its colon and
// with underscores for dots, and the token the caller chose (the portal's documented rule).
QString PortalSuspendLock::predictedRequest(const QString& token) const
{
    QString sender = m_bus.uniqueName().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalSuspendLock::onResponse(uint response, const QVariantMap&, const QDBusMessage& signal)
{
    if (response == 0 || !m_take || m_take->refused)
        return;
    const QString request = signal.path();
    if (request != m_take->request && request != predictedRequest(m_take->token))
        return;
    if (!m_take->portal.isEmpty() && signal.service() != m_take->portal)
        return;
    refuse(m_take->number);
}

void PortalSuspendLock::refuse(unsigned take)
{
    if (!m_take || m_take->number != take || m_take->refused)
        return;
    m_take->refused = true;
    m_take->request.clear(); // the portal has ended it itself
    if (const std::function<void()> onRefused = std::move(m_take->onRefused))
        onRefused();
}

void PortalSuspendLock::close(const QString& request)
{
    m_bus.send(QDBusMessage::createMethodCall(PortalService, request, RequestInterface, QStringLiteral("Close")),
               CloseLimit);
}

void PortalSuspendLock::release()
{
    if (m_take && !m_take->refused && !m_take->request.isEmpty())
        close(m_take->request);
    m_take.reset();
}
