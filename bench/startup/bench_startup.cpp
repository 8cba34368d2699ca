// The program against Qt windows that do the least the same job needs, side by side in one run, under Xvfb
// with a tray host (trayer), so that the program's tray icon and its tooltip updates count. Starts its own X
// server when there is none. Three parts:
//   start-up      exec to the first mapped window, resident and private dirty memory, against a window of
//                 the same size with one label (the least a program that shows text does);
//   instructions  the instructions (callgrind) from exec to the first window's map request, against the
//                 same label window: steadier than a time on a shared machine;
//   states        CPU time and wake-ups in four states: shown and hidden in the tray, idle and counting,
//                 beside their floors: the label rewritten with the time every second (a clock showing
//                 seconds) and that clock with a field and the window's title counting down; and the window
//                 woken every second without repainting (any program with a one-second timer).
//   bench_startup [--only=start-up|instructions|states] [--program=PATH] [starts, default 7]
//                 [seconds of each CPU measurement, default 60]
// --program measures another build of the program (the one before a change) against the same floors.
#include "ProgramUnderX.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>

using namespace bench;

namespace {

struct Activity {
    double cpuMsPerMinute = 0;
    double wakeUpsPerSecond = 0;
};

Activity measure(pid_t pid, int seconds)
{
    const std::map<pid_t, ThreadActivity> before = threadActivity(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const ThreadActivity done = activityBetween(before, threadActivity(pid));
    return {double(done.cpuNanoseconds) / 1e6 * 60.0 / seconds, double(done.switches) / seconds};
}

void settle() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

// A click at a place in the window, made by xdotool.
void click(xcb_window_t window, int x, int y)
{
    shell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y)
          + " click 1");
}

// One hour, set with the arrow key in the hours edit, then start.
void startCountingAnHour(xcb_window_t window)
{
    click(window, 143, 111);
    shell("xdotool key Up");
    click(window, 247, 331);
}

// The title bar's hide image; with the tray host up, the window is withdrawn.
void hideInTheTray(const XSession& x, xcb_window_t window)
{
    click(window, 462, 10);
    settle();
    if (isMapped(x, window))
        std::fprintf(stderr, "the hide image left the window on the screen: the hidden rows are not hidden\n");
}

double ratio(double value, double floor) { return floor > 0 ? value / floor : 0; }

void startUp(const XSession& x, const std::string& program, int starts)
{
    struct Subject {
        const char* name;
        std::vector<std::string> command;
        std::vector<double> start, rss, dirty;
    };
    Subject odliczak {"odliczak", {program}, {}, {}, {}};
    Subject label {"Qt window with one label", {LABEL_WINDOW_PATH}, {}, {}, {}};
    for (int i = 0; i < starts; ++i) {
        for (Subject* s : {&odliczak, &label}) {
            const Started started = startAndWaitForWindow(x, s->command);
            settle();
            s->start.push_back(started.startMs);
            s->rss.push_back(double(procField(started.pid, "status", "VmRSS:")));
            s->dirty.push_back(double(procField(started.pid, "smaps_rollup", "Private_Dirty:")));
            stop(started.pid);
        }
    }
    std::printf("start-up and memory, medians of %d starts\n", starts);
    std::printf("  %-42s %12s %10s %12s\n", "", "start-up ms", "RSS MiB", "private MiB");
    for (const Subject* s : {&odliczak, &label})
        std::printf("  %-42s %12.1f %10.1f %12.1f\n", s->name, median(s->start), median(s->rss) / 1024,
                    median(s->dirty) / 1024);
    std::printf("odliczak / label window: start-up %.2f, RSS %.2f, private dirty %.2f (target: no worse than "
                "before)\n\n",
                ratio(median(odliczak.start), median(label.start)), ratio(median(odliczak.rss), median(label.rss)),
                ratio(median(odliczak.dirty), median(label.dirty)));
}

// The instructions callgrind counts from exec to the first call of xcb_map_window, where its first dump is
// written; -1 when none came (no valgrind, or the program ended first).
long long instructionsToFirstMap(const std::vector<std::string>& command)
{
    std::string folder = (std::filesystem::temp_directory_path() / "odliczak-callgrind-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return -1;
    std::vector<std::string> argv {"valgrind", "--quiet", "--tool=callgrind", "--dump-before=xcb_map_window",
                                   "--callgrind-out-file=" + folder + "/out.%p"};
    argv.insert(argv.end(), command.begin(), command.end());
    const pid_t pid = spawn(argv);
    const std::string firstDump = folder + "/out." + std::to_string(pid) + ".1";
    long long total = -1;
    bool running = true;
    // The dump is complete once its closing "totals:" line is there; ten minutes at most.
    for (int polls = 0; total < 0 && running && polls < 6000; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream dump(firstDump);
        for (std::string line; std::getline(dump, line);)
            if (line.rfind("totals:", 0) == 0)
                total = std::atoll(line.c_str() + 7);
        running = waitpid(pid, nullptr, WNOHANG) == 0;
    }
    if (running)
        stop(pid);
    std::filesystem::remove_all(folder);
    return total;
}

void instructions(const std::string& program)
{
    const long long odliczak = instructionsToFirstMap({program});
    const long long label = instructionsToFirstMap({LABEL_WINDOW_PATH});
    std::printf("instructions from exec to the first window's map request (callgrind)\n");
    std::printf("  %-42s %14lld\n  %-42s %14lld\n", "odliczak", odliczak, "Qt window with one label", label);
    if (odliczak < 0 || label < 0)
        std::printf("no count from callgrind: is valgrind installed?\n\n");
    else
        std::printf("odliczak / label window: %.2f (no target)\n\n", double(odliczak) / double(label));
}

void states(const XSession& x, const std::string& program, int seconds)
{
    const auto measureWindow = [&](const std::vector<std::string>& command) {
        const Started started = startAndWaitForWindow(x, command);
        settle();
        const Activity activity = measure(started.pid, seconds);
        stop(started.pid);
        return activity;
    };
    // Each of the program's two starts is measured shown, then hidden in the tray.
    const auto measureShownThenHidden = [&](bool counting) {
        const Started started = startAndWaitForWindow(x, {program});
        settle();
        if (counting) {
            startCountingAnHour(started.window);
            settle();
        }
        const Activity shown = measure(started.pid, seconds);
        hideInTheTray(x, started.window);
        const Activity hidden = measure(started.pid, seconds);
        stop(started.pid);
        return std::pair {shown, hidden};
    };
    const Activity floorIdle = measureWindow({LABEL_WINDOW_PATH, "--clock"});
    const auto [shownIdle, hiddenIdle] = measureShownThenHidden(false);
    const Activity floorCounting = measureWindow({LABEL_WINDOW_PATH, "--count"});
    const auto [shownCounting, hiddenCounting] = measureShownThenHidden(true);
    const Activity timerOnly = measureWindow({LABEL_WINDOW_PATH, "--wake"});

    std::printf("CPU time and wake-ups over %d s each, with a tray host (trayer)\n", seconds);
    std::printf("  %-42s %12s %12s\n", "", "CPU ms/min", "wake-ups/s");
    for (const auto& [name, activity] :
         {std::pair {"odliczak shown, idle", shownIdle}, std::pair {"odliczak shown, counting", shownCounting},
          std::pair {"odliczak hidden in the tray, idle", hiddenIdle},
          std::pair {"odliczak hidden in the tray, counting", hiddenCounting},
          std::pair {"floor idle: Qt label showing the time", floorIdle},
          std::pair {"floor counting: Qt window counting down", floorCounting},
          std::pair {"Qt window, timer only", timerOnly}})
        std::printf("  %-42s %12.1f %12.2f\n", name, activity.cpuMsPerMinute, activity.wakeUpsPerSecond);
    std::printf("shown idle / floor idle: CPU %.2f, wake-ups %.2f (target <= 1.05)\n",
                ratio(shownIdle.cpuMsPerMinute, floorIdle.cpuMsPerMinute),
                ratio(shownIdle.wakeUpsPerSecond, floorIdle.wakeUpsPerSecond));
    std::printf("shown counting / floor counting: CPU %.2f, wake-ups %.2f (target <= 1.05)\n",
                ratio(shownCounting.cpuMsPerMinute, floorCounting.cpuMsPerMinute),
                ratio(shownCounting.wakeUpsPerSecond, floorCounting.wakeUpsPerSecond));
    std::printf("hidden idle: CPU %.1f ms/min (target <= 6), wake-ups %.2f/s (target <= 0.2)\n",
                hiddenIdle.cpuMsPerMinute, hiddenIdle.wakeUpsPerSecond);
    std::printf("hidden counting: CPU %.2f of shown counting (target <= 0.5), wake-ups %.2f/s (target <= 1.5)\n",
                ratio(hiddenCounting.cpuMsPerMinute, shownCounting.cpuMsPerMinute), hiddenCounting.wakeUpsPerSecond);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string only;
    std::string program = ODLICZAK_PATH;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--only=", 0) == 0)
            only = arg.substr(7);
        else if (arg.rfind("--program=", 0) == 0)
            program = arg.substr(10);
        else
            numbers.push_back(std::atoi(arg.c_str()));
    }
    if (!only.empty() && only != "start-up" && only != "instructions" && only != "states") {
        std::fprintf(stderr, "--only takes start-up, instructions or states\n");
        return 2;
    }
    const int starts = numbers.size() > 0 ? numbers[0] : 7;
    const int seconds = numbers.size() > 1 ? numbers[1] : 60;
    XSession x;
    useQuietSettings();
    std::printf("program: %s, under X with the tray host trayer\n\n", program.c_str());
    if (only.empty() || only == "start-up")
        startUp(x, program, starts);
    if (only.empty() || only == "instructions")
        instructions(program);
    if (only.empty() || only == "states")
        states(x, program, seconds);
    return 0;
}
