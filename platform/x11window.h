#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <optional>

class QWidget;

struct xcb_connection_t;

// The X server's resources (RESOURCE_MANAGER, where desktops put Xft.dpi),
// asked on a connection of its own before Qt makes one, where `ask`; empty
// where there is no X server to ask or it holds none. The connection is
// kept while this lives, so that Qt connects before it ends: an X server
// whose last client leaves resets itself, refusing connections meanwhile.
class TX11Resources {
public:
    explicit TX11Resources(bool ask);
    ~TX11Resources();
    TX11Resources(const TX11Resources&) = delete;
    TX11Resources& operator=(const TX11Resources&) = delete;

    [[nodiscard]] const QByteArray& Text() const { return FText; }

private:
    // Never set where the build has no X11 (x11window_none.cpp).
    [[maybe_unused]] xcb_connection_t* FConnection = nullptr;
    QByteArray FText;
};

// What the window watch asks of the X server the window is on, in the
// window's own pixels as Qt counts them. Built from
// x11window_xcb.cpp where the build has X11, else from x11window_none.cpp,
// where there is never an X server to ask. Inside the platform library only.
class TX11Window {
public:
    explicit TX11Window(const QWidget& window);

    // What a native event tells the watch.
    enum class TNews { None, RootResized, FrameChanged, Destroyed };

    // Motif hints: moved and closed only, with a title bar and a border.
    void TellFixed() const;
    // The manager's word for the frame's margins; none where it gives none.
    [[nodiscard]] QMargins ManagerMargins() const;
    // Where and how large the X server has the window, whatever Qt was told.
    [[nodiscard]] std::optional<QRect> Shown() const;
    // Asks the manager to drop a maximised or full-screen state the window
    // still holds on the X server.
    void AskUnfixed() const;
    // Puts the window at `geometry` on the X server.
    void Place(const QRect& geometry) const;
    // What the event tells; the root window's new size goes to `rootSize`.
    TNews Read(const QByteArray& eventType, const void* message, QSize& rootSize) const;

private:
    // Unused where there is no X11 (x11window_none.cpp).
    [[maybe_unused]] const QWidget& FWindow;
    [[maybe_unused]] quint32 FRoot = 0;         // the root window, whose size bounds the screen
    [[maybe_unused]] quint32 FFrameExtents = 0; // the atom of the manager's word for the frame's margins
};
