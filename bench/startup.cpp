// Start-up of two programs measured alternately on a running X server:
// the time from spawning each to its first completely painted frame, the
// CPU time it had used by then, its peak resident memory and the pages it
// had faulted in.
//
// "Completely painted" is read off the screen: the root window is painted a
// colour neither program uses, and after every report from the DAMAGE
// extension the new window's client area is fetched; the frame is complete
// when none of its pixels still shows that colour.
//
//   startup <pairs> <program> <floor>
//   startup --first-frame <command...>
//       starts the command, waits for its first completely painted frame
//       and ends it: how the bench counts a start's instructions under
//       callgrind, which itself marks where the first frame was flushed

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "stats.h"
#include "ui/layout.h"

extern char** environ;

namespace {

constexpr std::uint32_t Sentinel = 0x01fe03; // rgb(1, 254, 3)
constexpr int Width = Layout::ClientSize.width();
constexpr int Height = Layout::ClientSize.height();

struct TSample {
    double WallMs = 0;
    double CpuMs = 0;
    double PeakKiB = 0;
    double PageFaults = 0;
    bool SawSentinel = false;
};

template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

// Must be called while the process still exists: once it is reaped its /proc directory is gone and
// the sum would be 0.
double CpuMs(pid_t pid)
{
    // Every thread's time on a CPU, in nanoseconds, from the scheduler.
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            // The first field is the time spent running. A thread that ends before its file is
            // read adds nothing. A total of 12000000 ns returns as 12 ms.
            if (stat >> ns)
                total += ns;
        }
        closedir(dir);
    }
    return total / 1e6;
}

double PeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    // Each turn reads the first word of a line: "VmHWM: 51200 kB" gives 51200, and other lines are
    // skipped to their end.
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// Pages the process (its threads together) had faulted in, minor and major:
// what touching its binaries, fonts and heap cost it beyond instructions.
double PageFaults(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which may hold blanks, in brackets.
    const auto named = line.rfind(')');
    if (named == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(named + 2));
    std::string field;
    double minor = 0, major = 0;
    // state, ppid, pgrp, session, tty_nr, tpgid, flags, minflt, cminflt, majflt
    for (int i = 1; i <= 10 && fields >> field; ++i) {
        if (i == 8)
            minor = std::atof(field.c_str());
        if (i == 10)
            major = std::atof(field.c_str());
    }
    return minor + major;
}

class TScreen {
public:
    TScreen()
    {
        FConnection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(FConnection)) {
            std::fprintf(stderr, "startup: cannot open the display\n");
            std::exit(1);
        }
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        // The DAMAGE version has to be agreed before any other request to the extension.
        TReply<xcb_damage_query_version_reply_t> version(
            xcb_damage_query_version_reply(FConnection, xcb_damage_query_version(FConnection, 1, 1), nullptr),
            &std::free);
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(FConnection, &xcb_damage_id);
        if (!version || !damage || !damage->present) {
            std::fprintf(stderr, "startup: the X server has no DAMAGE extension\n");
            std::exit(1);
        }
        // The server assigns event numbers to its extensions, so a damage event is known only by
        // its offset from this one.
        FDamageEvent = damage->first_event;
        const std::uint32_t background[] = {Sentinel};
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_BACK_PIXEL, background);
        // A new background pixel shows only once the window is cleared; width and height 0 reach
        // to the far edges, so the whole root is painted.
        xcb_clear_area(FConnection, 0, FRoot, 0, 0, 0, 0);
        const std::uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, events);
        xcb_flush(FConnection);
    }
    ~TScreen() { xcb_disconnect(FConnection); }

    // `command` is a null-terminated argument list; a start that shows no
    // complete frame within `limitMs` fails the bench.
    TSample Measure(char* const command[], int limitMs = 20000)
    {
        Drain();
        TSample sample;
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
            std::fprintf(stderr, "startup: cannot start %s\n", command[0]);
            std::exit(1);
        }
        xcb_window_t window = XCB_NONE;
        xcb_damage_damage_t damage = XCB_NONE;
        bool done = false;
        while (!done) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(Next(pid, limitMs), &std::free);
            const int type = event->response_type & 0x7f;
            // The window of the client area's size: made so (Qt on X11), or
            // made otherwise and then sized so (Wine), wherever the window
            // manager has put it by then.
            auto track = [&](xcb_window_t candidate) {
                window = candidate;
                damage = xcb_generate_id(FConnection);
                xcb_damage_create(FConnection, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(FConnection);
            };
            if (type == XCB_CREATE_NOTIFY && window == XCB_NONE) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                if (created->parent == FRoot && !created->override_redirect) {
                    if (created->width == Width && created->height == Height) {
                        track(created->window);
                    } else {
                        const std::uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
                        xcb_change_window_attributes(FConnection, created->window, XCB_CW_EVENT_MASK, events);
                        xcb_flush(FConnection);
                    }
                }
            } else if (type == XCB_CONFIGURE_NOTIFY && window == XCB_NONE) {
                const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
                if (configured->event == configured->window && configured->width == Width
                    && configured->height == Height && !configured->override_redirect)
                    track(configured->window);
            } else if (type == FDamageEvent + XCB_DAMAGE_NOTIFY && window != XCB_NONE) {
                xcb_damage_subtract(FConnection, damage, XCB_NONE, XCB_NONE);
                switch (Painted(window)) {
                case TPainted::Complete:
                    done = true;
                    break;
                case TPainted::Partly:
                    sample.SawSentinel = true;
                    break;
                case TPainted::NotViewable:
                    break;
                }
            }
        }
        sample.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        sample.CpuMs = CpuMs(pid);
        sample.PeakKiB = PeakKiB(pid);
        sample.PageFaults = PageFaults(pid);
        xcb_damage_destroy(FConnection, damage);
        xcb_flush(FConnection);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return sample;
    }

private:
    enum class TPainted { NotViewable, Partly, Complete };

    TPainted Painted(xcb_window_t window)
    {
        TReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(FConnection,
                xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, Width, Height, ~0U), nullptr),
            &std::free);
        // The server refuses the fetch while the window is not viewable, which gives no reply; the
        // next damage report brings another try.
        if (!image || image->depth < 24)
            return TPainted::NotViewable;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        // The top byte of a pixel is left out, as it may hold padding or alpha: 0xff01fe03 matches
        // too. One such pixel is enough to call the frame unfinished.
        for (int i = 0; i < count; ++i)
            if ((pixels[i] & 0xffffff) == Sentinel)
                return TPainted::Partly;
        return TPainted::Complete;
    }

    // The next event; gives up after `limitMs`, or when the program has died.
    xcb_generic_event_t* Next(pid_t pid, int limitMs)
    {
        for (int waited = 0; waited < limitMs; waited += 10) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(FConnection))
                return event;
            if (xcb_connection_has_error(FConnection)) {
                std::fprintf(stderr, "startup: lost the display\n");
                std::exit(1);
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                std::fprintf(stderr, "startup: the program ended before it was painted\n");
                std::exit(1);
            }
            pollfd fd{xcb_get_file_descriptor(FConnection), POLLIN, 0};
            poll(&fd, 1, 10);
        }
        std::fprintf(stderr, "startup: no completely painted window within %d s\n", limitMs / 1000);
        kill(pid, SIGKILL);
        std::exit(1);
    }

    void Drain()
    {
        // Gives the server time to report what the last program's end caused; left in the queue,
        // those events could be taken for the next program's.
        usleep(100000);
        while (xcb_generic_event_t* event = xcb_poll_for_event(FConnection))
            std::free(event);
    }

    xcb_connection_t* FConnection = nullptr;
    xcb_window_t FRoot = XCB_NONE;
    int FDamageEvent = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--first-frame") == 0) {
        // Under callgrind a start takes some fifty times as long.
        TScreen().Measure(argv + 2, 300000);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup <pairs> <program> <floor> | --first-frame <command...>\n");
        return 2;
    }
    const int pairs = std::max(11, std::atoi(argv[1]));
    TScreen screen;
    char* programs[2][2] = {{argv[2], nullptr}, {argv[3], nullptr}};
    screen.Measure(programs[0]); // warm-up: the files the programs load are now cached
    screen.Measure(programs[1]);

    std::vector<double> wall[2], cpu[2], peak[2], faults[2], wallRatio, cpuRatio, peakRatio, faultRatio;
    int sawSentinel = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        TSample samples[2];
        for (int which = 0; which < 2; ++which) {
            samples[which] = screen.Measure(programs[which]);
            wall[which].push_back(samples[which].WallMs);
            cpu[which].push_back(samples[which].CpuMs);
            peak[which].push_back(samples[which].PeakKiB / 1024);
            faults[which].push_back(samples[which].PageFaults / 1000);
            sawSentinel += samples[which].SawSentinel ? 1 : 0;
        }
        wallRatio.push_back(samples[0].WallMs / samples[1].WallMs);
        cpuRatio.push_back(samples[0].CpuMs / samples[1].CpuMs);
        peakRatio.push_back(samples[0].PeakKiB / samples[1].PeakKiB);
        faultRatio.push_back(samples[0].PageFaults / samples[1].PageFaults);
    }
    PrintRow("start-up to first full frame: wall", Summarise(wall[0]), "ms", Quantile(wall[1], 0.5),
        Quantile(wallRatio, 0.5), "at most 1.10x the floor");
    PrintRow("start-up to first full frame: CPU", Summarise(cpu[0]), "ms", Quantile(cpu[1], 0.5),
        Quantile(cpuRatio, 0.5), "at most 1.20x the floor");
    PrintRow("start-up: peak resident memory", Summarise(peak[0]), "MiB", Quantile(peak[1], 0.5),
        Quantile(peakRatio, 0.5), "at most 1.05x the floor");
    PrintRow("start-up: page faults to first frame", Summarise(faults[0]), "k", Quantile(faults[1], 0.5),
        Quantile(faultRatio, 0.5), "beside the floor's");
    std::printf(
        "(%d pairs after a warm-up; the unpainted colour was seen in %d of %d runs)\n", pairs, sawSentinel, 2 * pairs);
    return 0;
}
