// Start-up on Linux and other POSIX systems: standard error held back in
// memory, fatal signals that say what was held back, limits checked, the
// session's folders and bus.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"

namespace {

// What a signal handler needs of the watch; plain values, as nothing else
// may be touched there.
volatile std::sig_atomic_t HeldBack = -1;      // where standard error goes while held back
volatile std::sig_atomic_t StandardError = -1; // the real one meanwhile

// The least room start-up has been seen to need, with a margin: about 30
// MiB of address space beyond what the program holds when main begins,
// and two of Qt's own threads besides the main one.
constexpr std::size_t NeededAddressSpace = std::size_t{40} << 20;
constexpr int NeededThreads = 2;
// The file descriptors that must still be free beyond what the process
// holds when it begins, as measured (the connection that asks the X
// server's resources held meanwhile): on X11 it started and played with 8
// in 30 starts of 30, while with 5 to 7 GLib now and then ended it, unable
// to make a pipe (1 start in 10 to 1 in 30); on Wayland with 11 (with 10 Qt
// finds no shell integration or crashes); a session bus, which the
// accessibility bridge then joins, takes one more.
constexpr int NeededFreeFilesX11 = 8;
constexpr int NeededFreeFilesWayland = 11;
constexpr int NeededFreeFilesForBus = 1;
// The main thread's stack below the point where it is judged: fontconfig's
// parsing of its configuration, called from the window's first font
// lookup, takes it deepest, to 92-98 KiB beyond what the arguments and
// the environment take (the deepest of 8 starts at each of four sizes of
// environment, after a fill); with a margin.
constexpr rlim_t NeededStackDepth = rlim_t{104} << 10;
// What the soft limits are raised to where they are lower than that and
// the hard limits allow: Debian's own defaults.
constexpr rlim_t RaisedFiles = 1024;
constexpr rlim_t RaisedStack = rlim_t{8} << 20;

// The signals that end a process with nothing more said.
constexpr std::array<int, 6> FatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Passes on what was held back, once. Safe in a signal handler.
void ReplayHeldBack() noexcept
{
    const int held = HeldBack;
    const int out = StandardError;
    if (held < 0 || out < 0)
        return;
    HeldBack = -1;
    char buffer[4096];
    if (lseek(held, 0, SEEK_SET) < 0)
        return;
    for (ssize_t got = 0; (got = read(held, buffer, sizeof buffer)) > 0;)
        if (write(out, buffer, static_cast<size_t>(got)) != got)
            break; // a closed or full standard error: nothing more can be said
}

extern "C" void SayHeldBackAndDie(int signal)
{
    // The handler was reset on entry, so raising the signal again ends the
    // process the way it would have ended.
    ReplayHeldBack();
    std::raise(signal);
}

// How many more descriptors this process can open, counted up to
// `wanted`; -1 when it cannot tell.
int FreeFiles(int wanted)
{
    const int first = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (first < 0)
        return errno == EMFILE ? 0 : -1;
    std::vector<int> opened{first};
    while (int(opened.size()) < wanted) {
        const int copy = fcntl(first, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            break;
        opened.push_back(copy);
    }
    for (const int fd : opened)
        close(fd);
    return int(opened.size());
}

// Whether Qt is going to try Wayland first, judged as Qt judges it: the
// platform asked for where one is, else Wayland where a compositor or a
// Wayland session is named.
bool QtTriesWaylandFirst()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// The file descriptors start-up needs free, by the desktop Qt is going to
// try first (Wayland, the larger need, where it may fall back to X11).
int NeededFreeFiles()
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool joinsBus = !bus.isEmpty() && bus != "disabled:";
    return (QtTriesWaylandFirst() ? NeededFreeFilesWayland : NeededFreeFilesX11)
        + (joinsBus ? NeededFreeFilesForBus : 0);
}

// How much of the main thread's stack is taken already at the caller's
// frame: from there up to the top, where the kernel put the arguments and
// the environment. 0 when it cannot tell. By the frame's own address: a
// local's may be on AddressSanitizer's heap.
rlim_t StackTaken()
{
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return 0;
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    rlim_t taken = 0;
    char line[512];
    while (taken == 0 && std::fgets(line, sizeof line, maps)) {
        unsigned long low = 0;
        unsigned long high = 0;
        if (std::strstr(line, "[stack]") && std::sscanf(line, "%lx-%lx", &low, &high) == 2 && frame >= low
            && frame < high)
            taken = rlim_t(high - frame);
    }
    std::fclose(maps);
    return taken;
}

extern "C" void* DoNothing(void*)
{
    return nullptr;
}

// Whether `path` is a folder that Qt takes as a runtime folder as it is:
// the user's own, open to no one else.
bool UsableRuntimeFolder(const QByteArray& path)
{
    struct stat info{};
    return !path.isEmpty() && stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & 0777) == 0700;
}

} // namespace

void PrepareProcess()
{
    // A write to a closed pipe fails with EPIPE instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);

    // Qt wants a runtime folder and makes one in TMPDIR when the session
    // names none it can use. The system's own for the user serves, and
    // failing that the home folder where it is as private as one (Debian
    // makes homes so): the program puts nothing in it either way.
    const QByteArray session = qgetenv("XDG_RUNTIME_DIR");
    if (!UsableRuntimeFolder(session)) {
        // What the session's own programs find in its runtime folder stays
        // where it is: the compositor's socket, named relative to it, and
        // the session bus at its usual place there.
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        if (!session.isEmpty() && !wayland.isEmpty() && !wayland.startsWith('/'))
            qputenv("WAYLAND_DISPLAY", session + '/' + wayland);
        struct stat bus{};
        if (!session.isEmpty() && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
            && stat((session + "/bus").constData(), &bus) == 0 && S_ISSOCK(bus.st_mode))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + session + "/bus");
        const QByteArray own = "/run/user/" + QByteArray::number(getuid());
        const QByteArray home = qgetenv("HOME");
        if (UsableRuntimeFolder(own))
            qputenv("XDG_RUNTIME_DIR", own);
        else if (UsableRuntimeFolder(home))
            qputenv("XDG_RUNTIME_DIR", home);
    }

    // With no session bus named and none at its usual place, D-Bus would
    // start one for the accessibility bridge (dbus-launch), which outlives
    // the program and writes to the home folder. Without a bus there is no
    // desktop portal either: Qt 6.8 would ask the missing bus for one all
    // the same, and leak the unanswered call at exit.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        struct stat info{};
        const QByteArray bus = runtime + "/bus";
        if (runtime.isEmpty() || stat(bus.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
            if (!qEnvironmentVariableIsSet("QT_NO_XDG_DESKTOP_PORTAL"))
                qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
        }
    }
}

void RaiseLimits(char* argv[])
{
    // As long-running programs do: a soft limit is the user's default, the
    // hard one what they allow.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < RaisedFiles && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = std::min(files.rlim_max, RaisedFiles);
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // The C library sizes the stacks of the threads Qt starts by the limit
    // the process began with, so a raised limit takes a start anew, which
    // then finds it raised and goes on: once at most.
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur >= RaisedStack
        || stack.rlim_cur >= StackTaken() + NeededStackDepth || stack.rlim_cur >= stack.rlim_max)
        return;
    stack.rlim_cur = std::min(stack.rlim_max, RaisedStack);
    if (setrlimit(RLIMIT_STACK, &stack) == 0 && argv && argv[0])
        execv("/proc/self/exe", argv);
    // Where it cannot start anew, the main thread's stack grows by the
    // raised limit all the same, and it is judged by that.
}

QString StartProblem()
{
    // The descriptors the process was handed when it began count too.
    const int needed = NeededFreeFiles();
    const rlim_t neededOpen = rlim_t(needed) + 3;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur < neededOpen)
        return QStringLiteral("varnikel: cannot start: at most %1 files may be open at once (ulimit -n), and it "
                              "needs %2")
            .arg(files.rlim_cur)
            .arg(neededOpen);
    if (const int free = FreeFiles(needed); free >= 0 && free < needed)
        return QStringLiteral("varnikel: cannot start: only %1 more files may be opened (ulimit -n is %2, and the "
                              "rest are open already), and it needs %3")
            .arg(free)
            .arg(files.rlim_cur)
            .arg(needed);

    // The arguments and the environment take their share of the stack.
    rlimit stack{};
    if (const rlim_t stackNeeded = StackTaken() + NeededStackDepth;
        getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur < stackNeeded)
        return QStringLiteral("varnikel: cannot start: the stack may grow to %1 KiB only (ulimit -s), and with "
                              "this environment it needs %2 KiB")
            .arg(stack.rlim_cur / 1024)
            .arg((stackNeeded + 1023) / 1024);

    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        void* room = mmap(nullptr, NeededAddressSpace, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (room == MAP_FAILED)
            return QStringLiteral("varnikel: cannot start: the memory limit (ulimit -v, %1 KiB) leaves it less than "
                                  "the %2 MiB it needs")
                .arg(space.rlim_cur / 1024)
                .arg(NeededAddressSpace >> 20);
        munmap(room, NeededAddressSpace);
    }

    // Qt waits for ever on a thread it could not start; try as many at once.
    std::array<pthread_t, NeededThreads> threads{};
    int started = 0;
    int failure = 0;
    for (; started < NeededThreads; ++started) {
        failure = pthread_create(&threads[std::size_t(started)], nullptr, &DoNothing, nullptr);
        if (failure != 0)
            break;
    }
    for (int i = 0; i < started; ++i)
        pthread_join(threads[std::size_t(i)], nullptr);
    if (started < NeededThreads)
        return QStringLiteral("varnikel: cannot start: no thread can be started (%1); the limits on memory "
                              "(ulimit -v, -s) or processes (ulimit -u) are too low")
            .arg(QString::fromLocal8Bit(std::strerror(failure)));
    return {};
}

namespace DesktopSystem {

void HoldStandardError()
{
    // Some of what is said on the way comes from below Qt (libwayland's
    // own complaints), so the file descriptor itself is redirected, into
    // memory: the program writes no files.
    std::fflush(stderr);
    const int held = memfd_create("varnikel-stderr", MFD_CLOEXEC);
    if (held < 0)
        return;
    const int out = dup(STDERR_FILENO);
    if (out < 0 || dup2(held, STDERR_FILENO) < 0) {
        if (out >= 0)
            close(out);
        close(held);
        return;
    }
    StandardError = out;
    HeldBack = held;
    // Should the process die meanwhile, what it said is said first.
    struct sigaction replay{};
    replay.sa_handler = &SayHeldBackAndDie;
    replay.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&replay.sa_mask);
    for (int signal : FatalSignals)
        sigaction(signal, &replay, nullptr);
}

void ReleaseStandardError()
{
    const int held = HeldBack;
    const int out = StandardError;
    if (held < 0 || out < 0)
        return;
    for (int signal : FatalSignals)
        std::signal(signal, SIG_DFL);
    std::fflush(stderr);
    dup2(out, STDERR_FILENO);
    ReplayHeldBack();
    StandardError = -1;
    close(out);
    close(held);
}

QByteArray HeldBackSoFar()
{
    QByteArray held;
    const int fd = HeldBack;
    if (fd < 0)
        return held;
    char buffer[4096];
    for (ssize_t got = 0; (got = pread(fd, buffer, sizeof buffer, off_t(held.size()))) > 0;)
        held.append(buffer, got);
    return held;
}

bool DrawsAtDesktopScale()
{
    // A Wayland compositor scales the window itself.
    return !QtTriesWaylandFirst();
}

void Say(const char* line, std::size_t length) noexcept
{
    const int out = StandardError >= 0 ? int(StandardError) : STDERR_FILENO;
    if (write(out, line, length) < 0) {
        // Nowhere left to say it; the status still tells.
    }
}

} // namespace DesktopSystem
