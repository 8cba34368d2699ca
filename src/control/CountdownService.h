#pragma once

#include "control/StartRequest.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QTimer>

class IClock;
class ICountdownControl;

// The countdown on the session bus: the object ODLICZAK_DBUS_PATH with the interface ODLICZAK_DBUS_INTERFACE,
// under the application id as the bus name, which the first copy of the program owns (a later copy waits in
// the bus's queue for it; a copy started with a countdown has taken it before its window was built). Its methods start,
// stop and reset the countdown and show the window; its properties say whether it runs, what is left, when it ends and
// what it then does (as the command line's options); the properties are announced at a start, a stop and the end, never
// every second.
//
// The window thread never waits on the bus here: calls arrive as events, answers and signals are sent without
// waiting, and the bus name is asked for without waiting for the answer.
class CountdownService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", ODLICZAK_DBUS_INTERFACE)
    // What the generated description cannot say: which properties are not announced at every change.
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"" ODLICZAK_DBUS_INTERFACE "\">\n"
                "    <method name=\"StartFor\">\n"
                "      <arg name=\"seconds\" type=\"u\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"StartUntil\">\n"
                "      <arg name=\"endTime\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"StartCommandLine\">\n"
                "      <arg name=\"arguments\" type=\"as\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Stop\"/>\n"
                "    <method name=\"Later\">\n"
                "      <arg name=\"seconds\" type=\"u\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"Reset\"/>\n"
                "    <method name=\"ShowWindow\"/>\n"
                "    <signal name=\"Ended\"/>\n"
                "    <property name=\"Running\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"SecondsLeft\" type=\"u\" access=\"read\">\n"
                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>\n"
                "    </property>\n"
                "    <property name=\"EndTime\" type=\"x\" access=\"read\"/>\n"
                "    <property name=\"EndActions\" type=\"as\" access=\"read\">\n"
                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>\n"
                "    </property>\n"
                "  </interface>\n")
    // Read-only, each a question to the control when asked.
    Q_PROPERTY(bool Running READ running)
    Q_PROPERTY(uint SecondsLeft READ secondsLeft) // changes every second: read it when needed
    Q_PROPERTY(qlonglong EndTime READ endTime) // seconds since 1970 (UTC); 0 while idle
    Q_PROPERTY(QStringList EndActions READ endActions) // "--power-off", "--sound=gwiazdka", ...

public:
    // Puts the object on the connection and asks for the bus name.
    CountdownService(ICountdownControl& control, const IClock& clock, const QDBusConnection& connection,
                     QObject* parent = nullptr);
    ~CountdownService() override;

    // The countdown started or stopped, or its end moment moved: PropertiesChanged.
    void announceChange();
    // The countdown reached zero: Ended, then PropertiesChanged.
    void announceEnd();

    bool running() const;
    uint secondsLeft() const;
    qlonglong endTime() const;
    QStringList endActions() const;

    // The bus's method names, as D-Bus writes them.
public slots:
    // Counts down that many seconds (1 to 1000:59:59) with the window's end actions.
    Q_SCRIPTABLE void StartFor(uint seconds);
    // Counts down to a moment (seconds since 1970, UTC; at most 1000:59:59 ahead) with the window's end actions.
    Q_SCRIPTABLE void StartUntil(qlonglong endTime);
    // Starts what a command line of countdown options asks for, as the program takes them (`odliczak --in 10m
    // --text`); files with full paths. A line the program would refuse, or a file the window refuses, gets the
    // error org.freedesktop.DBus.Error.InvalidArgs with the line the program would print (without its name).
    Q_SCRIPTABLE void StartCommandLine(const QStringList& arguments);
    Q_SCRIPTABLE void Stop();
    // Puts the end of the running countdown off by that many seconds (1 to 1000:59:59); while idle the error
    // org.freedesktop.DBus.Error.Failed "no countdown is running".
    Q_SCRIPTABLE void Later(uint seconds);
    Q_SCRIPTABLE void Reset();
    Q_SCRIPTABLE void ShowWindow();

signals:
    Q_SCRIPTABLE void Ended();

protected:
    // Qt delivers each call and property read from the bus as an event: each restarts m_quietAfterCalls.
    bool event(QEvent* event) override;

private:
    // Starts the request, or answers with the window's reason for refusing it.
    void startOrRefuse(const StartRequest& request);
    void refuse(const QString& message);

    ICountdownControl& m_control;
    const IClock& m_clock;
    QDBusConnection m_connection;
    // Once the calls have stopped for a moment, what they took is given back.
    QTimer m_quietAfterCalls {this};
};
