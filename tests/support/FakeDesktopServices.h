#pragma once

#include "Journal.h"
#include "platform/Notifications.h"
#include "platform/SuspendInhibitor.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records the notifications instead of showing them, and how often the program's was withdrawn.
class FakeNotifications final : public INotifications {
public:
    struct Shown {
        QString summary;
        QString body;
        std::function<void()> onActivated;
        QList<Action> actions;
    };
    void notify(const QString& summary, const QString& body, std::function<void()> onActivated,
                QList<Action> actions) override
    {
        shown.append({summary, body, std::move(onActivated), std::move(actions)});
        Journal::note(journal, "notify " + summary);
    }
    void withdraw() override
    {
        ++withdrawn;
        Journal::note(journal, QStringLiteral("withdraw"));
    }
    QList<Shown> shown;
    int withdrawn = 0;
    Journal* journal = nullptr;
};

// Records what is held against suspending: the reason of each hold, and "release" for each release while held.
class FakeSuspendInhibitor final : public ISuspendInhibitor {
public:
    void hold(const QString& reason) override
    {
        calls.append("hold " + reason);
        held = true;
    }
    void release() override
    {
        if (held)
            calls.append(QStringLiteral("release"));
        held = false;
    }
    QStringList calls;
    bool held = false;
};
