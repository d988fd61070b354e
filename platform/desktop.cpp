#include "platform/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Qt's message handler is a plain function, so the watch it reports to has
// to be found through this.
TPlatformWatch* ActiveWatch = nullptr;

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

TPlatformWatch::TPlatformWatch()
{
    ActiveWatch = this;
    FPrevious = qInstallMessageHandler(&TPlatformWatch::Handle);
    // Some of what is said on the way comes from below Qt (libwayland's
    // own complaints), so the file descriptor itself is redirected, into
    // memory: the program writes no files.
    std::fflush(stderr);
    FHeldBack = memfd_create("varnikel-stderr", MFD_CLOEXEC);
    if (FHeldBack >= 0) {
        FStandardError = dup(STDERR_FILENO);
        if (FStandardError < 0 || dup2(FHeldBack, STDERR_FILENO) < 0) {
            if (FStandardError >= 0)
                close(FStandardError);
            close(FHeldBack);
            FHeldBack = -1;
        }
    }
}

TPlatformWatch::~TPlatformWatch()
{
    qInstallMessageHandler(FPrevious);
    ActiveWatch = nullptr;
    if (FHeldBack < 0)
        return;
    std::fflush(stderr);
    dup2(FStandardError, STDERR_FILENO);
    close(FStandardError);
    char buffer[4096];
    lseek(FHeldBack, 0, SEEK_SET);
    for (ssize_t got = 0; (got = read(FHeldBack, buffer, sizeof buffer)) > 0;)
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(got)) != got)
            break;
    close(FHeldBack);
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
            const QString name = found.captured(2)
                + (found.captured(1) == QLatin1String("find") ? QStringLiteral(" (its plugin is not installed)")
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
    const int out = watch->FHeldBack >= 0 ? watch->FStandardError : STDERR_FILENO;
    if (write(out, line.constData(), static_cast<size_t>(line.size())) < 0) {
        // Nowhere left to say it; the status still tells.
    }
    // Nothing is half-done that an exit would have to finish, and Qt's
    // own exit handlers would meet a half-made application object.
    std::_Exit(EXIT_FAILURE);
}

int EndApplication(int status)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

TWindowWatch::TWindowWatch(const QWidget& window) : FWindow(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TWindowWatch::~TWindowWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool TWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const WId window = FWindow.internalWinId();
    if (window != 0 && destroyed->window == window)
        QCoreApplication::quit();
    return false;
}
