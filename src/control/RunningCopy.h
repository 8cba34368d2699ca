#pragma once

#include "control/CommandLine.h"
#include "control/StartRequest.h"

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <optional>

// The first copy of the program, reached from a second process through the session bus (CountdownService).
// Its calls wait for their answers, a few seconds at most: a process that asks has no window to keep going.
class RunningCopy {
public:
    // Connects to the session bus once its daemon has answered a greeting within `limit` (greetBus): a daemon
    // that does not answer costs that long, not the 25 s that Qt's own connecting may wait.
    explicit RunningCopy(std::chrono::milliseconds limit = std::chrono::seconds(3));

    // Why the session bus is out of reach; empty when it is connected.
    QString busProblem() const { return m_busProblem; }
    // A copy runs: the bus name has an owner.
    bool isRunning() const;
    // Hands the countdown over: 0, the copy's refusal as this program's own error line with 2, or 1 when it does
    // not answer. A copy that owns the name but serves nothing yet (it is building its window) is asked again for
    // a few seconds.
    CommandLineAnswer start(const StartRequest& request);
    // The same, but with no copy running this process takes the bus name (none is answered: this process counts
    // down, and its window serves the name once it is built), so that of copies started together exactly one
    // counts down and the others hand their countdowns to it. Also none when the bus is out of reach
    // (busProblem()).
    std::optional<CommandLineAnswer> startOrTakeName(const StartRequest& request);
    // Stops its countdown: 0, or 1 with no copy running.
    CommandLineAnswer stop() const;
    // Puts the end of its countdown off: 0, or 1 with no copy or no countdown running.
    CommandLineAnswer later(uint32_t seconds) const;
    // One line for scripts, "idle" or what is left ("1:29:58"), after it the options of what the end does
    // ("1:29:58 --power-off --text"); 0, or 1 with no copy running.
    CommandLineAnswer status() const;

private:
    enum class NameTaken { Here, ByAnother, Failed };

    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) const;
    // Asks for the bus name without queueing for it.
    NameTaken takeName();
    // Calls StartCommandLine until the copy serves it or the deadline passes; with `orTakeName`, the name is
    // asked for before each call (none when it is taken here or cannot be asked for).
    std::optional<QDBusMessage> handOver(const StartRequest& request, bool orTakeName);
    // The answer when no copy runs or the bus is out of reach; none when a copy runs.
    std::optional<CommandLineAnswer> notRunning() const;

    QDBusConnection m_connection {QString()};
    QString m_busProblem;
};

// Whole seconds as hours (as many as they are), minutes and seconds: "1:29:58", "0:00:05", "1000:00:00".
QString clockText(uint32_t seconds);
