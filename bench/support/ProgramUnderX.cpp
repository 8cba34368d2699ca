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
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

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
        close(numberPipe[1]);
        char number[16] = {};
        const ssize_t got = read(numberPipe[0], number, sizeof number - 1);
        close(numberPipe[0]);
        if (got <= 0) {
            std::fprintf(stderr, "Xvfb did not start\n");
            std::exit(1);
        }
        setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    }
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
    stop(m_tray);
    if (m_server)
        stop(m_server);
}

void useQuietSettings()
{
    setenv("XDG_CONFIG_HOME", "/tmp/odliczak-bench-config", 1);
    mkdir("/tmp/odliczak-bench-config", 0700);
    mkdir("/tmp/odliczak-bench-config/Odliczak", 0700);
    if (FILE* settings = std::fopen("/tmp/odliczak-bench-config/Odliczak/timer.ini", "w")) {
        std::fputs("[Ustawienia]\r\nWersja=0\r\n", settings);
        std::fclose(settings);
    }
}

Started startAndWaitForWindow(const XSession& x, const std::vector<std::string>& command)
{
    xcb_connection_t* c = x.connection();
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, x.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    Started s;
    const auto t0 = std::chrono::steady_clock::now();
    s.pid = spawn(command);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            s.window = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            s.startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            free(e);
            break;
        }
        free(e);
    }
    const uint32_t none = 0;
    xcb_change_window_attributes(c, x.root(), XCB_CW_EVENT_MASK, &none);
    xcb_flush(c);
    return s;
}

long procField(pid_t pid, const std::string& file, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + field.size());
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

std::map<pid_t, long> contextSwitches(pid_t pid)
{
    std::map<pid_t, long> switches;
    if (DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string status = std::string("task/") + entry->d_name + "/status";
            const long voluntary = procField(pid, status, "voluntary_ctxt_switches:");
            const long forced = procField(pid, status, "nonvoluntary_ctxt_switches:");
            if (voluntary >= 0 && forced >= 0)
                switches[static_cast<pid_t>(std::atol(entry->d_name))] = voluntary + forced;
        }
        closedir(dir);
    }
    return switches;
}

long wakeUpsBetween(const std::map<pid_t, long>& before, const std::map<pid_t, long>& after)
{
    long total = 0;
    for (const auto& [thread, count] : after) {
        const auto earlier = before.find(thread);
        total += count - (earlier == before.end() ? 0 : earlier->second);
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
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace bench
