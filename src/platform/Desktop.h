#pragma once

#include "platform/NotificationArea.h"

#include <QString>
#include <QUrl>

#include <functional>

class DesktopBus;
class QObject;
class QWidget;

// What the desktop opens for the program: links with the default programs, executables as new processes.
class IDesktop {
public:
    virtual ~IDesktop() = default;
    // Opens a mail or web link or a document with the desktop's default program; false when nothing opened it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a chosen file: an executable file as a new process of its own, with no arguments and no shell,
    // the path taken whole; any other file with the desktop's default program for it. False when nothing
    // was started (a missing file included).
    virtual bool startFile(const QString& path) = 0;
    // Whether the program's tray icon is in a notification area (tray) that the desktop shows now; without one
    // a window withdrawn from the taskbar could not be brought back.
    virtual bool hasNotificationArea() const = 0;
    // Runs `placeTrayIcon` once, while `context` lives, as soon as the desktop shows a notification area, which
    // may be at once or long after the start; it makes the program's tray icon, which is sure to be shown only
    // when made then (see NotificationArea).
    virtual void whenNotificationAreaShows(QObject* context, std::function<void()> placeTrayIcon) = 0;
    // Marks the window as asking for the user's attention (its taskbar entry flashes) or clears the mark.
    virtual void setAttention(QWidget* window, bool on) = 0;
};

// The notification area is followed on the session bus (and on X11 on the X server).
class QtDesktop final : public IDesktop {
public:
    explicit QtDesktop(DesktopBus& sessionBus);

    bool openUrl(const QUrl& url) override;
    bool startFile(const QString& path) override;
    bool hasNotificationArea() const override;
    void whenNotificationAreaShows(QObject* context, std::function<void()> placeTrayIcon) override;
    void setAttention(QWidget* window, bool on) override;

private:
    NotificationArea m_notificationArea;
};
