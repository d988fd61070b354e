#include "platform/windowwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

constexpr Qt::WindowStates Unfixed = Qt::WindowMaximized | Qt::WindowFullScreen;

// How far down the frame its title bar is taken to reach when judging
// whether it can still be grabbed.
constexpr int TitleStrip = 8;

// How long after the program undoes a state or size that a manager
// imposed the manager's moves are taken as its answer.
constexpr int UndoSeconds = 2;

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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr)) {
        atom = reply->atom;
        std::free(reply);
    }
    return atom;
}

void AskUnfixed(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    // A manager may pass over the request Qt made (awesome, asked while it
    // is still taking the window to full screen): what the window's state
    // says on the X server is asked away once more, as a pager would.
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!reply)
        return;
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const std::vector<xcb_atom_t> atoms(held, held + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    std::free(reply);
    constexpr std::uint32_t Remove = 0;
    constexpr std::uint32_t FromApplication = 1;
    for (const char* name :
        {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}) {
        const xcb_atom_t unfixed = Atom(connection, name);
        if (std::find(atoms.begin(), atoms.end(), unfixed) == atoms.end())
            continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state;
        message.data.data32[0] = Remove;
        message.data.data32[1] = unfixed;
        message.data.data32[3] = FromApplication;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}
#endif

} // namespace

TWindowWatch::TWindowWatch(QWidget& window) : FWindow(window), FSize(window.size())
{
    FUndoEnd.setSingleShot(true);
    FUndoEnd.setInterval(UndoSeconds * 1000);
    connect(&FUndoEnd, &QTimer::timeout, this, &TWindowWatch::UndoEnded);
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
        FFrameExtents = Atom(connection, "_NET_FRAME_EXTENTS");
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

void TWindowWatch::UndoEnded()
{
    FUndoing = false;
#if QT_CONFIG(xcb)
    // A manager busy taking its state back can pass over the move or the
    // resize that undid it and leave the window as it was, with no word to
    // Qt: where and how large the X server has it is what counts.
    xcb_connection_t* connection = X11Connection();
    const WId window = FWindow.internalWinId();
    const QScreen* screen = FWindow.screen();
    if (!connection || window == 0 || FRoot == 0 || !screen || !FWindow.isVisible())
        return;
    const auto id = static_cast<xcb_window_t>(window);
    xcb_translate_coordinates_reply_t* at
        = xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, FRoot, 0, 0), nullptr);
    xcb_get_geometry_reply_t* shown = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    const bool known = at && shown;
    const QPoint corner = at ? QPoint(at->dst_x, at->dst_y) : QPoint();
    const QSize size = shown ? QSize(shown->width, shown->height) : QSize();
    std::free(at);
    std::free(shown);
    if (!known)
        return;
    AskUnfixed(connection, id, FRoot);
    const QRect frame = QRect(corner, FSize).marginsAdded(FrameMargins());
    const QRect placed = Contained(frame, screen->availableGeometry());
    if (placed == frame && size == FSize)
        return;
    const QPoint to = corner + (placed.topLeft() - frame.topLeft());
    const std::array<std::uint32_t, 4> geometry{
        std::uint32_t(to.x()), std::uint32_t(to.y()), std::uint32_t(FSize.width()), std::uint32_t(FSize.height())};
    xcb_configure_window(connection, id,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        geometry.data());
    xcb_flush(connection);
#endif
}

QRect TWindowWatch::Frame() const
{
    return FWindow.geometry().marginsAdded(FrameMargins());
}

QMargins TWindowWatch::FrameMargins() const
{
    // Qt may not know the frame's margins yet (right after the window is
    // shown, say) and take the frame for the bare window; the manager's
    // own word for them, where it gives one, serves then. Qt's own serve
    // where the manager gives none (i3), read from the frame window.
    const QRect frame = FWindow.frameGeometry();
    const QRect client = FWindow.geometry();
    if (frame == client)
        return ManagerMargins();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom()};
}

QMargins TWindowWatch::ManagerMargins() const
{
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = X11Connection();
    const WId window = FWindow.internalWinId();
    if (!connection || window == 0 || FFrameExtents == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), FFrameExtents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        margins = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
    }
    std::free(reply);
    return margins;
#else
    return {};
#endif
}

QRect TWindowWatch::Contained(const QRect& frame, const QRect& available)
{
    QRect placed = frame;
    placed.moveLeft(std::max(available.left(), std::min(placed.left(), available.right() - placed.width() + 1)));
    placed.moveTop(std::max(available.top(), std::min(placed.top(), available.bottom() - placed.height() + 1)));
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
        // Where the manager puts it as it takes back a state or size it
        // imposed, the whole frame comes back onto the screen: some leave
        // it where full screen or maximised had it, a few pixels past the
        // corner.
        if (FUndoing) {
            QMetaObject::invokeMethod(this, &TWindowWatch::KeepReachable, Qt::QueuedConnection);
            break;
        }
        // Moved by the user or the window manager: left alone unless no
        // screen shows its title bar any more.
        const QRect frame = Frame();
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
    // The manager answers with moves of its own, soon; what the user does
    // after that is the user's.
    FUndoing = true;
    FUndoEnd.start();
    QMetaObject::invokeMethod(this, &TWindowWatch::KeepReachable, Qt::QueuedConnection);
}

void TWindowWatch::KeepReachable()
{
    if (!FWindow.isVisible())
        return;
    const bool whole = FUndoing;
    const QScreen* screen = FWindow.screen() ? FWindow.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    // A root window that shrank without Qt's screens hearing of it (an X
    // server whose RandR tells only the new size) bounds the area too.
    if (FRootSize.isValid() && !(area & QRect(QPoint(0, 0), FRootSize)).isEmpty())
        area &= QRect(QPoint(0, 0), FRootSize);
    const QRect frame = Frame();
    const QRect placed = whole ? Contained(frame, area) : Reachable(frame, area);
    // By the client area's place: move() places the frame by the margins
    // Qt knows, which may be none yet.
    if (placed != frame)
        FWindow.setGeometry(FWindow.geometry().translated(placed.topLeft() - frame.topLeft()));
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
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        // A manager that gives the frame back its title bar where full
        // screen had none may leave the title bar off the screen, the
        // window itself unmoved.
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (FFrameExtents != XCB_ATOM_NONE && changed->atom == FFrameExtents
            && changed->window == FWindow.internalWinId())
            QMetaObject::invokeMethod(this, &TWindowWatch::KeepReachable, Qt::QueuedConnection);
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
