#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DesktopBus;
class QDBusMessage;

// The desktop's notification area (tray), followed for the whole run: a StatusNotifier host registered with the
// StatusNotifierWatcher on the session bus, and on X11 also a tray that embeds windows.
//
// Qt decides once per run where its tray icons go: the first tray icon made (or the first question whether
// there is a tray) asks the session bus, with calls that wait, whether a host is registered. With one, every
// icon goes to the watcher for the whole run; without one, an icon is embedded into an X11 tray, whose coming
// and going Qt follows itself, and on Wayland it goes nowhere at all. So the program's icon is made only once
// an area is there, after this object's own question was answered without waiting, and the area it was made
// for is the one that counts from then on.
class NotificationArea final : public QObject {
    Q_OBJECT
public:
    explicit NotificationArea(DesktopBus& sessionBus);

    // Starts following the desktop. `placeIcon` runs once, on this thread and while `context` lives, as soon
    // as an area is there (never inside this call); it must make the program's tray icon at once.
    void follow(QObject* context, std::function<void()> placeIcon);
    // Whether the area the icon was placed in is there now; false before the icon is placed.
    bool isThere() const;

private slots:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner,
                            const QDBusMessage& signal);
    void onHostsChanged(const QDBusMessage& signal);
    void onX11TrayChanged();

private:
    enum class Area { None, StatusNotifierHost, X11Tray };

    void askWatcherOwner();
    void askHost();
    void watcherAnswered(bool hostRegistered);
    void placeWhenThere();
    static bool hasX11Tray();

    DesktopBus& m_bus;
    QPointer<QObject> m_context;
    std::function<void()> m_placeIcon;
    Area m_placedIn = Area::None;
    // The watcher's unique name, empty while there is none; whether a host is registered with it.
    QString m_watcher;
    bool m_hostRegistered = false;
    // Whether the bus's answer is known, so that Qt's question, asked when the icon is made, finds the same.
    bool m_watcherKnown = false;
    // Numbers the questions: an answer to one asked before a later change of the watcher counts for nothing.
    quint64 m_question = 0;
    bool m_x11Tray = false;
};
