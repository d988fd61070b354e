/*
 * Talks to the X server through xcb: for its resources on a private connection, and for one window
 * on the connection Qt owns. The window methods that ask or tell the server fetch that connection
 * and the native id afresh, and give up quietly where either is missing. The constructor stores
 * the root window and the frame atom, against which Read later matches events. Questions wait for
 * the server's reply; requests are queued and then flushed. Measures pass through Logical on the
 * way in and Native on the way out.
 */
#include "platform/x11window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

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
    // Null under any other Qt platform, such as Wayland. The connection belongs to Qt and must not
    // be disconnected here.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The X server counts in device pixels, the watch in the window's own,
// which a scaled window draws larger.
int Logical(const QWidget& window, int native)
{
    // Rounding makes the trip to device pixels and back inexact: at a ratio of 1.5, 100 becomes
    // 67, which Native turns into 101.
    return qRound(native / window.devicePixelRatioF());
}

std::uint32_t Native(const QWidget& window, int logical)
{
    // A position may be negative: -10 at a ratio of 2 goes out as the bits of -20, which the
    // server reads as signed for x and y.
    return std::uint32_t(qRound(logical * window.devicePixelRatioF()));
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_atom_t atom = XCB_ATOM_NONE;
    // The 0 lets the server create a name it does not know, so XCB_ATOM_NONE comes back only when
    // the request fails. Each call costs a round trip.
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr)) {
        atom = reply->atom;
        std::free(reply);
    }
    return atom;
}

} // namespace

TX11Resources::TX11Resources(bool ask)
{
    if (!ask || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // A server that refuses the connection has libxcb say why on standard
    // error; Qt, connecting next, meets the same refusal and says it.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The redirection holds for the whole process, other threads included, until the saved
    // descriptor is put back. It needs both descriptors, since without the copy there would be no
    // way back.
    if (saved >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    int screen = 0;
    // Never null: a failed connection is an object in an error state, which the destructor must
    // disconnect too. The call also sets `screen` from DISPLAY, 1 for ":0.1".
    FConnection = xcb_connect(nullptr, &screen);
    if (saved >= 0 && null >= 0)
        dup2(saved, STDERR_FILENO);
    for (const int fd : {saved, null})
        if (fd >= 0)
            close(fd);
    if (xcb_connection_has_error(FConnection) != 0)
        return;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(FConnection));
    for (; screen > 0 && roots.rem > 0; --screen)
        xcb_screen_next(&roots);
    // The display named a screen past the last one, so there is no root window to read.
    if (roots.rem == 0)
        return;
    // 65536 units of 4 bytes: text beyond 256 KiB is cut off.
    constexpr std::uint32_t Longest = 1U << 16; // in 32-bit units
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(FConnection,
            xcb_get_property(FConnection, 0, roots.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, Longest),
            nullptr)) {
        // The value has no terminating zero and dies with the reply, so it is copied by its
        // length. A missing property has length 0 and leaves the text empty.
        FText
            = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
    }
}

TX11Resources::~TX11Resources()
{
    if (FConnection)
        xcb_disconnect(FConnection);
}

TX11Window::TX11Window(const QWidget& window) : FWindow(window)
{
    // Without a connection both members stay 0, which the other methods take as a reason to do
    // nothing.
    if (xcb_connection_t* connection = X11Connection()) {
        const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        if (roots.rem > 0)
            FRoot = roots.data->root;
        FFrameExtents = Atom(connection, "_NET_FRAME_EXTENTS");
    }
}

void TX11Window::TellFixed() const
{
    xcb_connection_t* connection = X11Connection();
    // Unlike winId(), this does not create a native window; it gives 0 while there is none.
    const WId window = FWindow.internalWinId();
    if (!connection || window == 0)
        return;
    // Qt offers resizing whatever the window's size constraints say, which
    // some window managers take at its word.
    const xcb_atom_t atom = Atom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;
    // The fields are flags, functions, decorations, input mode and status, here 3, 36, 26, 0, 0.
    // The flags make the manager heed the next two fields; resizing, minimising and maximising are
    // withheld by being absent from the functions.
    const std::array<std::uint32_t, 5> hints{HintsFunctions | HintsDecorations, FunctionMove | FunctionClose,
        DecorationBorder | DecorationTitle | DecorationMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom, atom, 32,
        hints.size(), hints.data());
    xcb_flush(connection);
}

QMargins TX11Window::ManagerMargins() const
{
    xcb_connection_t* connection = X11Connection();
    const WId window = FWindow.internalWinId();
    if (!connection || window == 0 || FFrameExtents == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), FFrameExtents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins;
    // Four 32-bit values make 16 bytes. A missing or misshapen property fails this test and leaves
    // the margins zero.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The property's order is left, right, top, bottom, but QMargins takes left, top, right,
        // bottom: at a ratio of 1, the values 1, 2, 24, 4 become QMargins(1, 24, 2, 4).
        margins = QMargins(Logical(FWindow, int(value[0])), Logical(FWindow, int(value[2])),
            Logical(FWindow, int(value[1])), Logical(FWindow, int(value[3])));
    }
    std::free(reply);
    return margins;
}

std::optional<QRect> TX11Window::Shown() const
{
    xcb_connection_t* connection = X11Connection();
    const WId window = FWindow.internalWinId();
    if (!connection || window == 0 || FRoot == 0)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    // The window's origin is translated to the root because xcb_get_geometry gives a position
    // relative to the parent, which is often the manager's frame. Only the size is taken from that
    // second reply.
    xcb_translate_coordinates_reply_t* at
        = xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, FRoot, 0, 0), nullptr);
    xcb_get_geometry_reply_t* shown = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    std::optional<QRect> geometry;
    // Either reply is null if the window has gone meanwhile, and half an answer counts as none.
    if (at && shown)
        geometry = QRect(Logical(FWindow, at->dst_x), Logical(FWindow, at->dst_y), Logical(FWindow, shown->width),
            Logical(FWindow, shown->height));
    std::free(at);
    std::free(shown);
    return geometry;
}

void TX11Window::AskUnfixed() const
{
    xcb_connection_t* connection = X11Connection();
    const WId id = FWindow.internalWinId();
    if (!connection || id == 0 || FRoot == 0)
        return;
    const auto window = static_cast<xcb_window_t>(id);
    // A manager may pass over the request Qt made (awesome, asked while it
    // is still taking the window to full screen): what the window's state
    // says on the X server is asked away once more, as a pager would.
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (!reply)
        return;
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // Copied out before the reply that holds them is freed. A window without the property gives an
    // empty list, and so no messages.
    const std::vector<xcb_atom_t> atoms(held, held + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t));
    std::free(reply);
    constexpr std::uint32_t Remove = 0;
    constexpr std::uint32_t FromApplication = 1;
    for (const char* name :
        {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}) {
        const xcb_atom_t unfixed = Atom(connection, name);
        // Only states still held are asked away, each in its own message.
        if (std::find(atoms.begin(), atoms.end(), unfixed) == atoms.end())
            continue;
        // Zeroed, so that data32[2] names no second state to change.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state;
        message.data.data32[0] = Remove;
        message.data.data32[1] = unfixed;
        message.data.data32[3] = FromApplication;
        // The message goes to the root with the substructure masks because the manager listens
        // there; it, not the client, changes the state.
        xcb_send_event(connection, 0, FRoot, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}

void TX11Window::Place(const QRect& geometry) const
{
    xcb_connection_t* connection = X11Connection();
    const WId window = FWindow.internalWinId();
    if (!connection || window == 0)
        return;
    // The values must follow the order of the mask's bits: x, y, width, height. A manager that
    // redirects configuring receives this as a request and may settle on another geometry.
    const std::array<std::uint32_t, 4> values{Native(FWindow, geometry.x()), Native(FWindow, geometry.y()),
        Native(FWindow, geometry.width()), Native(FWindow, geometry.height())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window),
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values.data());
    xcb_flush(connection);
}

TX11Window::TNews TX11Window::Read(const QByteArray& eventType, const void* message, QSize& rootSize) const
{
    // The message may be cast to an xcb event only once its type has been checked.
    if (eventType != "xcb_generic_event_t")
        return TNews::None;
    const WId window = FWindow.internalWinId();
    // The top bit marks events another client sent with SendEvent; masking it makes them count
    // like the server's own.
    switch (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configured = static_cast<const xcb_configure_notify_event_t*>(message);
        // Other windows' changes arrive as this event too; just the root's report about itself
        // tells the screen's size. `rootSize` is left untouched otherwise.
        if (configured->window != FRoot || configured->event != FRoot)
            return TNews::None;
        rootSize = QSize(Logical(FWindow, configured->width), Logical(FWindow, configured->height));
        return TNews::RootResized;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        // The property's removal matches as well as a new value, since the event's state is not
        // looked at.
        return FFrameExtents != XCB_ATOM_NONE && changed->atom == FFrameExtents && window != 0
                && changed->window == window
            ? TNews::FrameChanged
            : TNews::None;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // An id of 0 means no native window exists, so nothing of it can have been destroyed.
        return window != 0 && destroyed->window == window ? TNews::Destroyed : TNews::None;
    }
    default:
        return TNews::None;
    }
}
