#include "platform/windowwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdint>
#include <cstdlib>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

constexpr Qt::WindowStates Unfixed = Qt::WindowMaximized | Qt::WindowFullScreen;

// How far down the frame its title bar is taken to reach when judging
// whether it can still be grabbed.
constexpr int TitleStrip = 8;

#if QT_CONFIG(xcb)
// The Motif window manager hints, which every X11 window manager of note
// reads for the functions and decorations a window wants.
constexpr std::uint32_t HintsFunctions = 1U << 0;
constexpr std::uint32_t HintsDecorations = 1U << 1;
constexpr std::uint32_t FunctionMove = 1U << 2;
constexpr std::uint32_t FunctionClose = 1U << 5;
constexpr std::uint32_t DecorationBorder = 1U << 1;
constexpr std::uint32_t DecorationTitle = 1U << 3;
constexpr std::uint32_t DecorationMenu = 1U << 4;

xcb_connection_t* X11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

} // namespace

TWindowWatch::TWindowWatch(QWidget& window) : FWindow(window), FSize(window.size())
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    FWindow.installEventFilter(this);
    for (QScreen* screen : QGuiApplication::screens())
        WatchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &TWindowWatch::WatchScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { KeepReachable(); });
#if QT_CONFIG(xcb)
    if (xcb_connection_t* connection = X11Connection()) {
        const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        if (roots.rem > 0)
            FRoot = roots.data->root;
    }
#endif
    if (FWindow.isVisible())
        TellWindowManager();
}

TWindowWatch::~TWindowWatch()
{
    FWindow.removeEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void TWindowWatch::WatchScreen(QScreen* screen)
{
    // A screen that shrinks, moves or loses a panel's room may leave the
    // window where no one can reach it.
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { KeepReachable(); });
    connect(screen, &QScreen::geometryChanged, this, [this] { KeepReachable(); });
}

QRect TWindowWatch::Reachable(const QRect& frame, const QRect& available)
{
    QRect placed = frame;
    if (placed.width() > available.width() || placed.left() < available.left())
        placed.moveLeft(available.left());
    else if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.height() > available.height() || placed.top() < available.top())
        placed.moveTop(available.top());
    else if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    return placed;
}

bool TWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &FWindow)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        TellWindowManager();
        break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (FWindow.size() != FSize || (FWindow.windowState() & Unfixed)) {
            // Undone once the change has been taken in, not inside it.
            if (!FPending)
                QMetaObject::invokeMethod(this, &TWindowWatch::KeepSize, Qt::QueuedConnection);
            FPending = true;
        }
        break;
    case QEvent::Move: {
        // Moved by the user or the window manager: left alone unless no
        // screen shows its title bar any more.
        const QRect frame = FWindow.frameGeometry();
        const QRect title(frame.topLeft(), QSize(frame.width(), TitleStrip));
        bool shown = false;
        for (const QScreen* screen : QGuiApplication::screens())
            shown = shown || screen->availableGeometry().intersects(title);
        if (!shown)
            QMetaObject::invokeMethod(this, &TWindowWatch::KeepReachable, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return false;
}

void TWindowWatch::KeepSize()
{
    FPending = false;
    if (const Qt::WindowStates state = FWindow.windowState(); state & Unfixed)
        FWindow.setWindowState(state & ~Unfixed);
    if (FWindow.size() != FSize)
        FWindow.resize(FSize);
}

void TWindowWatch::KeepReachable()
{
    if (!FWindow.isVisible())
        return;
    const QScreen* screen = FWindow.screen() ? FWindow.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // A root window that shrank without Qt's screens hearing of it (an X
    // server whose RandR tells only the new size) bounds the area too.
    if (FRootSize.isValid() && !(area & QRect(QPoint(0, 0), FRootSize)).isEmpty())
        area &= QRect(QPoint(0, 0), FRootSize);
    const QRect frame = FWindow.frameGeometry();
    const QRect placed = Reachable(frame, area);
    if (placed != frame)
        FWindow.move(placed.topLeft());
}

void TWindowWatch::TellWindowManager()
{
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = X11Connection();
    const WId window = FWindow.internalWinId();
    if (!connection || window == 0)
        return;
    // Qt offers resizing whatever the window's size constraints say, which
    // some window managers take at its word.
    static const char name[] = "_MOTIF_WM_HINTS";
    const auto cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    const std::array<std::uint32_t, 5> hints{HintsFunctions | HintsDecorations, FunctionMove | FunctionClose,
        DecorationBorder | DecorationTitle | DecorationMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom, atom, 32,
        hints.size(), hints.data());
    xcb_flush(connection);
#endif
}

bool TWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#if QT_CONFIG(xcb)
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
        const auto* configured = static_cast<const xcb_configure_notify_event_t*>(message);
        if (configured->window == FRoot && configured->event == FRoot) {
            FRootSize = QSize(configured->width, configured->height);
            QMetaObject::invokeMethod(this, &TWindowWatch::KeepReachable, Qt::QueuedConnection);
        }
        return false;
    }
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const WId window = FWindow.internalWinId();
    if (window != 0 && destroyed->window == window)
        QCoreApplication::quit();
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
