#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest time this thread's event loop was held up while the watch lived: a timer notes every turn of
// the loop, and a thread that waits on something misses its turns.
class LoopWatch {
public:
    LoopWatch()
    {
        m_timer.setInterval(TurnMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
        m_sinceTurn.start();
        m_timer.start();
    }
    qint64 longestPauseMs()
    {
        note();
        return m_longest;
    }

private:
    static constexpr int TurnMs = 20;
    void note() { m_longest = std::max(m_longest, m_sinceTurn.restart()); }

    QTimer m_timer;
    QElapsedTimer m_sinceTurn;
    qint64 m_longest = 0;
};
