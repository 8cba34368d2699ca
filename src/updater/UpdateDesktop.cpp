/*
 * Looks up the handler of appstream: links, hands such a link to the desktop, and closes the
 * program's windows. Nothing is kept between calls, so each look-up reads the environment afresh.
 */
#include "updater/UpdateDesktop.h"

#include "updater/UrlSchemeHandler.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QWindow>

namespace {
const QString Scheme = QStringLiteral("appstream");
} // namespace

bool SystemUpdateDesktop::hasSoftwareCentre()
{
    return urlSchemeHandler(XdgEnvironment::fromProcess(), Scheme).has_value();
}

bool SystemUpdateDesktop::openSoftwareCentre(const QString& applicationId)
{
    return QDesktopServices::openUrl(QUrl(Scheme + QStringLiteral("://") + applicationId));
}

void SystemUpdateDesktop::closeProgram()
{
    // The result of close() is not looked at: a window that stays open does not stop the rest.
    QList<QPointer<QWindow>> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() != Qt::Popup && window->type() != Qt::ToolTip)
            windows.append(window);
    // A window may go, or take others with it, while an earlier one closes.
    for (const QPointer<QWindow>& window : windows)
        if (window)
            window->close();
}
