// How well the countdown keeps its one-second grid: the program counts down on an X server, and every
// change of its window title (the remaining time, once a second) is timed from outside. The error of tick
// k is its time against the first tick's time plus k seconds.
//   bench_tick [minutes, default 10]
#include "ProgramUnderX.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace bench;

namespace {
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}
} // namespace

int main(int argc, char* argv[])
{
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 10;
    XSession x;
    useQuietSettings();
    const Started program = startAndWaitForWindow(x, {ODLICZAK_PATH});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string window = std::to_string(program.window);
    // Ten hours in the hours edit, then start: far longer than the measurement.
    shell("xdotool mousemove --window " + window
          + " 143 111 click 1 key Up Up Up Up Up Up Up Up Up Up mousemove --window " + window + " 247 331 click 1");

    xcb_connection_t* c = x.connection();
    const xcb_atom_t title = atom(c, "_NET_WM_NAME");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, program.window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    std::vector<double> ticks; // ms since the first
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
    std::chrono::steady_clock::time_point first;
    while (std::chrono::steady_clock::now() < until) {
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (!e)
            break;
        const auto now = std::chrono::steady_clock::now();
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == title) {
            if (ticks.empty())
                first = now;
            ticks.push_back(std::chrono::duration<double, std::milli>(now - first).count());
        }
        free(e);
    }
    stop(program.pid);

    std::vector<double> errors;
    double worst = 0;
    for (size_t k = 0; k < ticks.size(); ++k) {
        const double error = ticks[k] - 1000.0 * double(k);
        errors.push_back(std::fabs(error));
        worst = std::max(worst, std::fabs(error));
    }
    const double drift = ticks.empty() ? 0 : ticks.back() - 1000.0 * double(ticks.size() - 1);
    std::printf("%zu title changes in %d min (expected %d)\n", ticks.size(), minutes, minutes * 60);
    std::printf("tick error against the one-second grid: median %.1f ms, worst %.1f ms, drift at the end %.1f ms\n",
                median(errors), worst, drift);
    return 0;
}
