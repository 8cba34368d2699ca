/*
 * Runs programs on an X server and observes them through xcb and /proc. An XSession has to exist
 * first: it settles DISPLAY, puts a tray on that server and opens the connection that the window
 * functions borrow. startAndWaitForWindow then launches the measured program through spawn; the
 * pid it returns feeds procField and threadActivity, its window isMapped. Children get their
 * settings through the environment, so a change to it must come before the spawn that relies on
 * it.
 */
#include "ProgramUnderX.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bench {

pid_t spawn(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // On success this does not return. _exit rather than exit, so that a failed exec does not
        // run the parent's exit handlers or flush its copied stdio buffers.
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Blocks until the process has ended and reaps it, so pid must be a child of this process, as
// those from spawn are.
void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

XSession::XSession()
{
    if (!std::getenv("DISPLAY")) {
        // The server picks a free display and writes its number, so that runs side by side do not meet.
        int numberPipe[2];
        if (pipe(numberPipe) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        m_server = spawn(
            {"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        // With the parent's write end closed, read sees end of file if Xvfb exits without writing;
        // otherwise it would wait forever.
        close(numberPipe[1]);
        char number[16] = {};
        const ssize_t got = read(numberPipe[0], number, sizeof number - 1);
        close(numberPipe[0]);
        if (got <= 0) {
            std::fprintf(stderr, "Xvfb did not start\n");
            std::exit(1);
        }
        // Cuts the number at its line end: "99\n" becomes ":99". The children and xcb_connect
        // below take the display from here.
        setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    }
    // An inherited value such as "offscreen" would keep a Qt program from opening its windows on
    // this server.
    unsetenv("QT_QPA_PLATFORM");
    m_tray = spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        std::exit(1);
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XSession::~XSession()
{
    xcb_disconnect(m_connection);
    // The tray is a client of the server, so it goes first. m_server stays 0 when DISPLAY was
    // already set, and kill with pid 0 would signal the whole process group.
    stop(m_tray);
    if (m_server)
        stop(m_server);
}

void useQuietSettings()
{
    setenv("XDG_CONFIG_HOME", "/tmp/odliczak-bench-config", 1);
    mkdir("/tmp/odliczak-bench-config", 0700);
    mkdir("/tmp/odliczak-bench-config/Odliczak", 0700);
    // Mode "w" empties the file, so nothing saved by an earlier run carries over.
    if (FILE* settings = std::fopen("/tmp/odliczak-bench-config/Odliczak/timer.ini", "w")) {
        std::fputs("[Ustawienia]\r\nWersja=0\r\n", settings);
        std::fclose(settings);
    }
}

Started startAndWaitForWindow(const XSession& x, const std::vector<std::string>& command)
{
    xcb_connection_t* c = x.connection();
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Asked for before the program starts, so that its first map is not missed. The first window
    // mapped directly under the root ends the wait, whichever client owns it.
    xcb_change_window_attributes(c, x.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    Started s;
    const auto t0 = std::chrono::steady_clock::now();
    s.pid = spawn(command);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        // The mask drops the top bit, which marks events sent by another client.
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            s.window = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            s.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            free(e);
            break;
        }
        free(e);
    }
    // Later waits on this connection would otherwise also receive the root's window events.
    const uint32_t none = 0;
    xcb_change_window_attributes(c, x.root(), XCB_CW_EVENT_MASK, &none);
    xcb_flush(c);
    return s;
}

bool isMapped(const XSession& x, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* reply
        = xcb_get_window_attributes_reply(x.connection(), xcb_get_window_attributes(x.connection(), window), nullptr);
    // No reply, as for a destroyed window, counts as not mapped; a mapped window with an unmapped
    // ancestor counts as mapped.
    const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    free(reply);
    return mapped;
}

long procField(pid_t pid, const std::string& file, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    // The match is tied to the line start, so "voluntary_ctxt_switches:" does not hit the
    // "nonvoluntary" line. atol skips the blanks and stops at the unit.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
    return -1;
}

std::map<pid_t, ThreadActivity> threadActivity(pid_t pid)
{
    std::map<pid_t, ThreadActivity> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = std::string("task/") + entry->d_name + "/";
            const long voluntary = procField(pid, task + "status", "voluntary_ctxt_switches:");
            const long forced = procField(pid, task + "status", "nonvoluntary_ctxt_switches:");
            long long cpuNanoseconds = -1; // the first field of schedstat: time on a CPU
            std::ifstream(folder + "/" + entry->d_name + "/schedstat") >> cpuNanoseconds;
            // A thread may end between the listing and these reads; a value still at -1 leaves it
            // out.
            if (voluntary >= 0 && forced >= 0 && cpuNanoseconds >= 0)
                threads[static_cast<pid_t>(std::atol(entry->d_name))] = {voluntary + forced, cpuNanoseconds};
        }
        closedir(dir);
    }
    return threads;
}

ThreadActivity activityBetween(const std::map<pid_t, ThreadActivity>& before,
                               const std::map<pid_t, ThreadActivity>& after)
{
    ThreadActivity total;
    for (const auto& [thread, now] : after) {
        const auto earlier = before.find(thread);
        // A thread new since the first reading counts from zero: 100 switches growing to 130, plus
        // a new thread with 5, give 35.
        const ThreadActivity then = earlier == before.end() ? ThreadActivity {} : earlier->second;
        total.switches += now.switches - then.switches;
        total.cpuNanoseconds += now.cpuNanoseconds - then.cpuNanoseconds;
    }
    return total;
}

void shell(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace bench
