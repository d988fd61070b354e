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

// Keeps the window as it was made, whatever the desktop does, while the
// watch lives:
// - its frame offers moving and closing only (Motif hints for X11's
//   window managers);
// - a resize, a maximised or a full-screen state is undone at once, and
//   then all of its frame is put back on the screen;
// - a title bar left where no screen shows it is moved back onto one;
// - its native window destroyed by another client ends the event loop,
//   as closing it would.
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
