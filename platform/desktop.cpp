#include "platform/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt's message handler is a plain function, so the watch it reports to has
// to be found through this.
TPlatformWatch* ActiveWatch = nullptr;

// What a signal handler needs of the watch and the deadline; plain values,
// as nothing else may be touched there.
volatile std::sig_atomic_t HeldBack = -1;      // where standard error goes while held back
volatile std::sig_atomic_t StandardError = -1; // the real one meanwhile
char DeadlineLine[160] = {};                   // what the deadline says when it passes

// The most file descriptors and the least room start-up has been seen to
// need, with a margin: about 8 descriptors and 30 MiB of address space
// beyond what the program holds when main begins, and two of Qt's own
// threads besides the main one.
constexpr rlim_t NeededFiles = 20;
constexpr std::size_t NeededAddressSpace = std::size_t{40} << 20;
constexpr int NeededThreads = 2;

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

extern "C" void SayDeadlinePassed(int)
{
    ReplayHeldBack();
    const int out = StandardError >= 0 ? int(StandardError) : STDERR_FILENO;
    if (write(out, DeadlineLine, std::strlen(DeadlineLine)) < 0) {
        // Nowhere left to say it; the status still tells.
    }
    _exit(EXIT_FAILURE);
}

extern "C" void* DoNothing(void*)
{
    return nullptr;
}

// Whether `path` is a folder that Qt takes as a runtime folder as it is:
// the user's own, open to no one else.
bool UsableRuntimeFolder(const QByteArray& path)
{
    struct stat info {};
    return !path.isEmpty() && stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid()
        && (info.st_mode & 0777) == 0700;
}

QString Shown(const QByteArray& value)
{
    return value.isEmpty() ? QStringLiteral("not set") : QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(value));
}

} // namespace

void UsePixelSizes()
{
    // Qt applies these even with high-DPI scaling off; desktops export them
    // for 150 % and 200 % screens. The window is drawn in exact pixels.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
             "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void UseClassicLook()
{
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(classic);
}

void PrepareProcess()
{
    // A write to a closed pipe fails with EPIPE instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);

    // Qt wants a runtime folder and makes one in TMPDIR when the session
    // names none it can use. The system's own for the user serves, and
    // failing that the home folder where it is as private as one (Debian
    // makes homes so): the program puts nothing in it either way.
    if (!UsableRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) {
        const QByteArray own = "/run/user/" + QByteArray::number(getuid());
        const QByteArray home = qgetenv("HOME");
        if (UsableRuntimeFolder(own))
            qputenv("XDG_RUNTIME_DIR", own);
        else if (UsableRuntimeFolder(home))
            qputenv("XDG_RUNTIME_DIR", home);
    }

    // With no session bus named and none at its usual place, D-Bus would
    // start one for the accessibility bridge (dbus-launch), which outlives
    // the program and writes to the home folder.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        struct stat info {};
        const QByteArray bus = runtime + "/bus";
        if (runtime.isEmpty() || stat(bus.constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}

QString StartProblem()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur < NeededFiles)
        return QStringLiteral("varnikel: cannot start: at most %1 files may be open at once (ulimit -n), and it "
                              "needs %2")
            .arg(files.rlim_cur)
            .arg(NeededFiles);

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
    for (; started < NeededThreads; ++started)
        if ((failure = pthread_create(&threads[std::size_t(started)], nullptr, &DoNothing, nullptr)) != 0)
            break;
    for (int i = 0; i < started; ++i)
        pthread_join(threads[std::size_t(i)], nullptr);
    if (started < NeededThreads)
        return QStringLiteral("varnikel: cannot start: no thread can be started (%1); the limits on memory "
                              "(ulimit -v, -s) or processes (ulimit -u) are too low")
            .arg(QString::fromLocal8Bit(std::strerror(failure)));
    return {};
}

QString ScreenProblem()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < 15)
        return QStringLiteral("varnikel: cannot start: the screen shows only %1 bits of colour, and the window "
                              "needs 15 or more")
            .arg(screen->depth());
    return {};
}

TPlatformWatch::TPlatformWatch()
{
    ActiveWatch = this;
    FPrevious = qInstallMessageHandler(&TPlatformWatch::Handle);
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
    struct sigaction replay {};
    replay.sa_handler = &SayHeldBackAndDie;
    replay.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&replay.sa_mask);
    for (int signal : FatalSignals)
        sigaction(signal, &replay, nullptr);
}

TPlatformWatch::~TPlatformWatch()
{
    qInstallMessageHandler(FPrevious);
    ActiveWatch = nullptr;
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

QString TPlatformWatch::NoDesktopMessage(const QList<QString>& qtMessages, const QByteArray& platform,
    const QByteArray& display, const QByteArray& waylandDisplay)
{
    // Qt names each platform plugin it tried, and whether it was there.
    const QRegularExpression tried(QStringLiteral("(find|load) the Qt platform plugin \"([^\"]+)\""));
    QStringList platforms;
    for (const QString& message : qtMessages) {
        for (auto match = tried.globalMatch(message); match.hasNext();) {
            const auto found = match.next();
            // Qt says it could not find a plugin when it cannot read the
            // plugin folder too (file descriptors run out, say): it is
            // told as Qt saw it, not as a missing package.
            const QString name = found.captured(2)
                + (found.captured(1) == QLatin1String("find") ? QStringLiteral(" (Qt found no plugin for it)")
                                                              : QString());
            if (!platforms.contains(name))
                platforms.append(name);
        }
    }
    if (platforms.isEmpty())
        platforms.append(platform.isEmpty() ? QStringLiteral("Qt's default") : QString::fromLocal8Bit(platform));
    return QStringLiteral("varnikel: no desktop could be reached: tried platform %1 with DISPLAY %2 and "
                          "WAYLAND_DISPLAY %3")
        .arg(platforms.join(QStringLiteral(", ")), Shown(display), Shown(waylandDisplay));
}

void TPlatformWatch::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TPlatformWatch* watch = ActiveWatch;
    if (!watch)
        return;
    watch->FMessages.append(message);
    if (type != QtFatalMsg) {
        if (watch->FPrevious)
            watch->FPrevious(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    const QByteArray line
        = NoDesktopMessage(watch->FMessages, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"))
              .toLocal8Bit()
        + '\n';
    const int out = StandardError >= 0 ? int(StandardError) : STDERR_FILENO;
    if (write(out, line.constData(), static_cast<size_t>(line.size())) < 0) {
        // Nowhere left to say it; the status still tells.
    }
    // Nothing is half-done that an exit would have to finish, and Qt's
    // own exit handlers would meet a half-made application object.
    std::_Exit(EXIT_FAILURE);
}

TStartDeadline::TStartDeadline(unsigned seconds)
{
    std::snprintf(
        DeadlineLine, sizeof DeadlineLine, "varnikel: cannot start: the window was not up within %u s\n", seconds);
    std::signal(SIGALRM, &SayDeadlinePassed);
    alarm(seconds);
}

TStartDeadline::~TStartDeadline()
{
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}

void TStartDeadline::LiftWhenRunning()
{
    QTimer::singleShot(0, qApp, [] { alarm(0); });
}

int EndApplication(int status)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
