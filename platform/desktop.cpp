#include "platform/desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleFactory>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/desktopsystem.h"

namespace {

// Qt's message handler is a plain function, so the watch it reports to has
// to be found through this.
TPlatformWatch* ActiveWatch = nullptr;

QString Shown(const QByteArray& value)
{
    return value.isEmpty() ? QStringLiteral("not set") : QStringLiteral("\"%1\"").arg(QString::fromLocal8Bit(value));
}

} // namespace

void UseDesktopScale(const QByteArray& x11Resources)
{
    // Qt applies these even with high-DPI scaling off; desktops export them
    // for 150 % and 200 % screens. Qt's own scaling stays off everywhere (on
    // Windows it would follow the monitor's DPI, which the system scales the
    // window by already), and where the window is to be shown at the
    // desktop's scale, that is given to Qt as one factor for the whole
    // window, so that every size keeps its place in the layout.
    const QByteArray screens = qgetenv("QT_SCREEN_SCALE_FACTORS");
    const QByteArray scale = DesktopSystem::DrawsAtDesktopScale()
        ? X11ScaleFactor(x11Resources, qgetenv("GDK_SCALE"), qgetenv("QT_SCALE_FACTOR"), !screens.isEmpty())
        : QByteArray();
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY",
             "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (scale.isEmpty())
        return;
    qputenv("QT_SCALE_FACTOR", scale);
    if (!screens.isEmpty())
        qputenv("QT_SCREEN_SCALE_FACTORS", screens);
}

QByteArray X11ScaleFactor(
    const QByteArray& resources, const QByteArray& gdkScale, const QByteArray& qtScaleFactor, bool screenFactors)
{
    const auto number = [](const QByteArray& text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(value) && value > 0 ? value : 0.0;
    };
    double desktop = 1;
    if (!screenFactors) {
        for (const QByteArray& line : resources.split('\n'))
            if (line.startsWith("Xft.dpi:"))
                desktop = std::max(desktop, number(line.mid(8)) / 96);
        // GTK takes whole numbers only.
        bool whole = false;
        const int gdk = gdkScale.trimmed().toInt(&whole);
        if (whole && gdk > 1)
            desktop = std::max(desktop, double(gdk));
    }
    const double own = number(qtScaleFactor);
    const double scale = desktop * (own > 0 ? own : 1);
    if (screenFactors)
        return QByteArray::number(std::max(own, 1.0));
    return scale > 1 ? QByteArray::number(scale) : QByteArray();
}

void UseClassicLook()
{
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(classic);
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
    DesktopSystem::HoldStandardError();
}

TPlatformWatch::~TPlatformWatch()
{
    qInstallMessageHandler(FPrevious);
    ActiveWatch = nullptr;
    DesktopSystem::ReleaseStandardError();
}

QString TPlatformWatch::NoDesktopMessage(const QList<QString>& qtMessages, const QByteArray& belowQt,
    const QByteArray& platform, const QByteArray& display, const QByteArray& waylandDisplay)
{
    // Qt names each platform plugin it tried, and whether it was there.
    const QRegularExpression tried(QStringLiteral("(find|load) the Qt platform plugin \"([^\"]+)\""));
    QStringList platforms;
    // What refused it, as the server, the socket or Qt itself said it, in
    // the order said: Qt's plugin loader tells only that a plugin failed.
    QStringList causes;
    for (const QString& line : QString::fromLocal8Bit(belowQt).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            causes.append(line.trimmed());
    }
    for (const QString& message : qtMessages) {
        bool named = false;
        for (auto match = tried.globalMatch(message); match.hasNext();) {
            named = true;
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
        if (!named && !message.startsWith(QLatin1String("qt.qpa.plugin:")))
            causes.append(message.simplified());
    }
    if (platforms.isEmpty())
        platforms.append(platform.isEmpty() ? QStringLiteral("Qt's default") : QString::fromLocal8Bit(platform));
    QString line = QStringLiteral("varnikel: no desktop could be reached: tried platform %1 with DISPLAY %2 and "
                                  "WAYLAND_DISPLAY %3")
                       .arg(platforms.join(QStringLiteral(", ")), Shown(display), Shown(waylandDisplay));
    if (!causes.isEmpty())
        line += QStringLiteral(": ") + causes.join(QStringLiteral("; "));
    return line;
}

void TPlatformWatch::Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    TPlatformWatch* watch = ActiveWatch;
    if (!watch)
        return;
    const QString formatted = qFormatLogMessage(type, context, message);
    if (type != QtFatalMsg) {
        watch->FQtLines.append(formatted.split(u'\n'));
        if (type != QtDebugMsg)
            watch->FMessages.append(formatted);
        if (watch->FPrevious)
            watch->FPrevious(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(formatted));
        return;
    }
    // Of what was held back, what Qt said is in FMessages already; the
    // rest came from below it.
    QByteArray belowQt;
    for (const QByteArray& held : DesktopSystem::HeldBackSoFar().split('\n')) {
        if (!watch->FQtLines.contains(QString::fromLocal8Bit(held)))
            belowQt += held + '\n';
    }
    const QByteArray line = NoDesktopMessage(watch->FMessages, belowQt, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"),
                                qgetenv("WAYLAND_DISPLAY"))
                                .toLocal8Bit()
        + '\n';
    // Nothing is half-done that an exit would have to finish, and Qt's
    // own exit handlers would meet a half-made application object.
    DesktopSystem::Say(line.constData(), std::size_t(line.size()));
    std::_Exit(EXIT_FAILURE);
}

namespace {

QtMessageHandler BeforeLostConnection = nullptr;
std::atomic_flag LostConnectionSaid = ATOMIC_FLAG_INIT;

bool SaysLostConnection(const QString& message)
{
    return message.startsWith(QLatin1String("The Wayland connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"))
        || message.startsWith(QLatin1String("The X11 connection broke"));
}

void SayingLostConnectionOnce(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (SaysLostConnection(message) && LostConnectionSaid.test_and_set()) {
        // Another thread has said it and ends the process right after; this
        // one waits for that, rather than say it again or end the process
        // before the line is out.
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (BeforeLostConnection)
        BeforeLostConnection(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void SayLostConnectionOnce()
{
    BeforeLostConnection = qInstallMessageHandler(&SayingLostConnectionOnce);
}

int EndApplication(int status)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
