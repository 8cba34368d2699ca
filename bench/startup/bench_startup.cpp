// The program against a Qt window with one label (the least a program that shows text does), side by side
// in one run: start-up (exec to the first mapped window), resident and private dirty memory, and CPU time
// and wake-ups while idle and, for the program, while counting. The same label rewritten with the time every
// second gives the floor of idle CPU for a program whose clock shows seconds; the same window woken every
// second without repainting gives the floor of any program with a one-second timer; the clock with a field
// and the window's title counting down gives the floor while counting. A tray host runs, so that the
// program's tray icon and its tooltip updates count. Starts its own X server when there is none.
//   bench_startup [starts, default 7] [seconds of each CPU measurement, default 60]
#include "ProgramUnderX.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// A row of CPU time and wake-ups only, the start-up and memory columns left blank.
void printActivityRow(const char* name, const Activity& activity)
{
    std::printf("  %-26s %12s %10s %12s %12.1f %12.2f\n", name, "", "", "", activity.cpuMsPerMinute,
                activity.wakeUpsPerSecond);
}

void settle() { std::this_thread::sleep_for(std::chrono::seconds(2)); }

struct Subject {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> start, rss, dirty;
    Activity untouched; // after the start has settled, with no input
};

} // namespace

int main(int argc, char* argv[])
{
    const int starts = argc > 1 ? std::atoi(argv[1]) : 7;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    XSession x;
    useQuietSettings();

    Subject program {"odliczak", {ODLICZAK_PATH}, {}, {}, {}, {}};
    Subject label {"Qt window with one label", {LABEL_WINDOW_PATH}, {}, {}, {}, {}};
    for (int i = 0; i < starts; ++i) {
        for (Subject* s : {&program, &label}) {
            const Started started = startAndWaitForWindow(x, s->command);
            settle();
            s->start.push_back(started.startMs);
            s->rss.push_back(double(procField(started.pid, "status", "VmRSS:")));
            s->dirty.push_back(double(procField(started.pid, "smaps_rollup", "Private_Dirty:")));
            stop(started.pid);
        }
    }
    Subject clockLabel {"Qt label showing the time", {LABEL_WINDOW_PATH, "--clock"}, {}, {}, {}, {}};
    Subject wakeOnly {"Qt window, timer only", {LABEL_WINDOW_PATH, "--wake"}, {}, {}, {}, {}};
    Subject countingLabel {"Qt window counting down", {LABEL_WINDOW_PATH, "--count"}, {}, {}, {}, {}};
    for (Subject* s : {&program, &label, &clockLabel, &wakeOnly, &countingLabel}) {
        const Started started = startAndWaitForWindow(x, s->command);
        settle();
        s->untouched = measure(started.pid, seconds);
        stop(started.pid);
    }
    // Counting: one hour, set with the arrow key in the hours edit, then start.
    const Started counting = startAndWaitForWindow(x, program.command);
    settle();
    const std::string window = std::to_string(counting.window);
    shell("xdotool mousemove --window " + window + " 143 111 click 1 key Up mousemove --window " + window
          + " 247 331 click 1");
    settle();
    const Activity whileCounting = measure(counting.pid, seconds);
    stop(counting.pid);

    std::printf("medians of %d starts; CPU and wake-ups over %d s each, with a tray host\n", starts, seconds);
    std::printf("  %-26s %12s %10s %12s %12s %12s\n", "", "start-up ms", "RSS MiB", "private MiB", "CPU ms/min",
                "wake-ups/s");
    for (const Subject* s : {&program, &label})
        std::printf("  %-26s %12.1f %10.1f %12.1f %12.1f %12.2f\n", s->name, median(s->start), median(s->rss) / 1024,
                    median(s->dirty) / 1024, s->untouched.cpuMsPerMinute, s->untouched.wakeUpsPerSecond);
    printActivityRow(clockLabel.name, clockLabel.untouched);
    printActivityRow(wakeOnly.name, wakeOnly.untouched);
    printActivityRow("odliczak, counting", whileCounting);
    printActivityRow(countingLabel.name, countingLabel.untouched);
    std::printf("odliczak / label window: start-up %.2f (target <= 1.15), RSS %.2f (target <= 1.15), private dirty "
                "%.2f\n",
                median(program.start) / median(label.start), median(program.rss) / median(label.rss),
                median(program.dirty) / median(label.dirty));
    const auto cpuRatio = [](const Activity& a, const Activity& b) {
        return b.cpuMsPerMinute > 0 ? a.cpuMsPerMinute / b.cpuMsPerMinute : 0;
    };
    std::printf("odliczak idle / label showing the time: CPU %.2f\n",
                cpuRatio(program.untouched, clockLabel.untouched));
    std::printf("odliczak counting / window counting down: CPU %.2f\n",
                cpuRatio(whileCounting, countingLabel.untouched));
    std::printf("targets: CPU <= 30 ms/min idle, <= 60 ms/min counting; wake-ups <= 1.2/s idle, <= 3/s counting\n");
    return 0;
}
