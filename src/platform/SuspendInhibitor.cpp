/*
 * Holds off idle suspend with the portal's lock, handing it a fallback that takes the login
 * manager's lock for the same reason; releasing clears both.
 */
#include "platform/SuspendInhibitor.h"

DesktopSuspendInhibitor::DesktopSuspendInhibitor(DesktopBus& sessionBus, DesktopBus& systemBus)
    : m_loginManager(systemBus), m_portal(sessionBus)
{
}

DesktopSuspendInhibitor::~DesktopSuspendInhibitor() { release(); }

void DesktopSuspendInhibitor::hold(const QString& reason)
{
    release();
    m_portal.take(reason, [this, reason] { m_loginManager.take(reason); });
}

void DesktopSuspendInhibitor::release()
{
    m_portal.release();
    m_loginManager.release();
}
