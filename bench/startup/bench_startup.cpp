// Start-up time (exec to the first mapped window), resident memory 2 s later and idle CPU time, for the
// program and for a bare Qt window measured in the same run. Starts its own X server when there is none.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

long rssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    const auto close = content.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::vector<std::string> fields;
    size_t pos = close + 2;
    while (pos < content.size()) {
        const auto next = content.find(' ', pos);
        fields.push_back(content.substr(pos, next - pos));
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the command name.
    return (std::stod(fields.at(11)) + std::stod(fields.at(12))) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Run {
    double startMs;
    long rss;
    pid_t pid;
};

// Starts the program and waits for the first top-level window to be mapped.
Run startAndWaitForWindow(xcb_connection_t* c, xcb_window_t root, const std::vector<std::string>& command)
{
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const auto t0 = Clock::now();
    const pid_t pid = spawn(command);
    double ms = -1;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        free(e);
        if (mapped) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            break;
        }
    }
    const uint32_t none = 0;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &none);
    xcb_flush(c);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return {ms, rssKiB(pid), pid};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 60;

    pid_t xserver = 0;
    if (!std::getenv("DISPLAY")) {
        xserver = spawn({"/usr/bin/Xvfb", ":97", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        std::this_thread::sleep_for(std::chrono::seconds(2));
        setenv("DISPLAY", ":97", 1);
    }
    unsetenv("QT_QPA_PLATFORM");
    setenv("XDG_CONFIG_HOME", "/tmp/odliczak-bench-config", 1);
    // No updater library stands beside the build: with the update check on, its warning would be the
    // first window. The figures are of the main window.
    mkdir("/tmp/odliczak-bench-config", 0700);
    mkdir("/tmp/odliczak-bench-config/Odliczak", 0700);
    if (FILE* settings = std::fopen("/tmp/odliczak-bench-config/Odliczak/timer.ini", "w")) {
        std::fputs("[Ustawienia]\r\nWersja=0\r\n", settings);
        std::fclose(settings);
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "bench_startup: cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    struct Subject {
        const char* name;
        std::vector<std::string> command;
        std::vector<double> start, rss;
    };
    std::vector<Subject> subjects = {{"odliczak", {ODLICZAK_PATH}, {}, {}},
                                     {"bare Qt window", {BARE_WINDOW_PATH}, {}, {}},
                                     {"bare Qt window with a label", {BARE_WINDOW_PATH, "--text"}, {}, {}}};
    for (int i = 0; i < runs; ++i) {
        for (auto& s : subjects) {
            const Run r = startAndWaitForWindow(c, root, s.command);
            s.start.push_back(r.startMs);
            s.rss.push_back(static_cast<double>(r.rss));
            stop(r.pid);
        }
    }
    const double sp = median(subjects[0].start), mp = median(subjects[0].rss);
    std::printf("medians of %d runs: start-up = exec to first mapped window; memory = resident 2 s later\n", runs);
    for (const auto& s : subjects) {
        const double st = median(s.start), m = median(s.rss);
        std::printf("  %-28s start-up %7.1f ms (odliczak / this %.2f)   memory %7.0f KiB (odliczak / this %.2f)\n",
                    s.name, st, sp / st, m, mp / m);
    }
    std::printf("targets: both ratios against the bare Qt window <= 1.3\n");

    const Run idle = startAndWaitForWindow(c, root, {ODLICZAK_PATH});
    const double before = cpuSeconds(idle.pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const double used = cpuSeconds(idle.pid) - before;
    stop(idle.pid);
    std::printf("CPU time of odliczak over %d s idle: %.3f s (target < 0.05 s)\n", idleSeconds, used);

    xcb_disconnect(c);
    if (xserver)
        stop(xserver);
    return 0;
}
