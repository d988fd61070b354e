#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <memory>

class QEvent;
class QScreen;
class QWidget;
class TX11Window;

// Keeps the program's window as the design has it, whatever the desktop
// does to it, for as long as the watch lives:
// - a fixed dialog frame: window managers are told (Motif hints) that it
//   may be moved and closed only, never resized, maximised or minimised,
//   so they offer a title bar with a close box alone;
// - a fixed size: a resize by a window manager or another client, and a
//   maximised or full-screen state, are undone at once;
// - always reachable: when the screens change or the window lands where
//   no screen shows its title bar, it is moved back so that its title bar
//   and close box are on a screen; once a state or size a manager imposed
//   is undone, all of its frame is put on the screen, where the X server
//   has it, whatever Qt was told;
// - an end: when another client destroys its native window, the event loop
//   ends as closing it would, so that the program never runs on with
//   nothing on the screen.
// Watch the window once it is shown.
class TWindowWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit TWindowWatch(QWidget& window);
    ~TWindowWatch() override;
    TWindowWatch(const TWindowWatch&) = delete;
    TWindowWatch& operator=(const TWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Where a frame of `frame` belongs on a screen whose available area is
    // `available`: where it is when its top edge (title bar and close box)
    // lies within the area, else moved the least that brings it there; a
    // frame wider than the area keeps its left side on it, where its
    // corner and title begin.
    [[nodiscard]] static QRect Reachable(const QRect& frame, const QRect& available);
    // The same frame moved the least that puts all of it in `available`,
    // where it fits; where it does not, its top left corner.
    [[nodiscard]] static QRect Contained(const QRect& frame, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] QRect Frame() const;
    [[nodiscard]] QMargins FrameMargins() const;
    void KeepSize();
    void KeepReachable();
    void UndoEnded();
    void WatchScreen(QScreen* screen);

    QWidget& FWindow;
    QSize FSize;           // the size it was shown at, which it keeps
    bool FPending = false; // a correction is already on its way
    std::unique_ptr<const TX11Window> FX11;
    QSize FRootSize;       // the X server's root window's size, once it has changed
    bool FUndoing = false; // a state or size imposed has just been undone
    QTimer FUndoEnd;       // ends FUndoing
};
