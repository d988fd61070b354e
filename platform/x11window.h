#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <optional>

class QWidget;

// What the window watch asks of the X server the window is on. Built from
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
