#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

// Keeps the warnings the code under test writes, and passes them on to Qt Test's own handler. Started in a
// test's initTestCase() (Qt Test installs its handler when the run begins) and stopped in its cleanupTestCase().
namespace KeptWarnings {

inline QStringList& all()
{
    static QStringList warnings;
    return warnings;
}

inline QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void start()
{
    previousHandler()
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
              if (type == QtWarningMsg)
                  all().append(message);
              previousHandler()(type, context, message);
          });
}

inline void stop() { qInstallMessageHandler(previousHandler()); }

// Whether a warning kept since the last clear contains `part`.
inline bool contain(const QString& part)
{
    return std::any_of(all().begin(), all().end(), [&](const QString& w) { return w.contains(part); });
}

} // namespace KeptWarnings
