#pragma once

// Helpers of the benchmarks that run the real program on an X server and watch it from outside.
#include <xcb/xcb.h>

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

pid_t spawn(const std::vector<std::string>& argv);
void stop(pid_t pid);

// An X server of its own (when DISPLAY is unset) and a tray host on it, for the life of this object.
class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

private:
    pid_t m_server = 0;
    pid_t m_tray = 0;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// A settings folder in which the update check is off, so that the first window is the main window.
void useQuietSettings();

struct Started {
    double startMs = -1; // from exec to the first mapped top-level window
    pid_t pid = 0;
    xcb_window_t window = 0;
};
Started startAndWaitForWindow(const XSession& x, const std::vector<std::string>& command);
// Whether the window is mapped (not withdrawn or iconified).
bool isMapped(const XSession& x, xcb_window_t window);

// A field of /proc/<pid>/<file> such as "VmRSS:" in KiB (or a count); -1 when missing.
long procField(pid_t pid, const std::string& file, const std::string& field);
// What each thread of a process has done so far: its context switches (its wake-ups) and its time on a CPU.
struct ThreadActivity {
    long switches = 0;
    long long cpuNanoseconds = 0;
};
// By thread id. The CPU time is the scheduler's own, to the nanosecond; /proc/<pid>/stat counts in 10 ms
// ticks, too coarse for a program that runs a millisecond a second.
std::map<pid_t, ThreadActivity> threadActivity(pid_t pid);
// The activity between two readings. A thread that ended in between is left out: its counts are gone,
// and subtracting totals would make the figures too small.
ThreadActivity activityBetween(const std::map<pid_t, ThreadActivity>& before,
                               const std::map<pid_t, ThreadActivity>& after);

// Runs a shell command (xdotool); reports a failure.
void shell(const std::string& command);

double median(std::vector<double> values);

} // namespace bench
