#include "platform/windowwatch.h"

#include "platform/x11window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

constexpr Qt::WindowStates Unfixed = Qt::WindowMaximized | Qt::WindowFullScreen;

// How far down the frame its title bar is taken to reach when judging
// whether it can still be grabbed.
constexpr int TitleStrip = 8;

// How long after the program undoes a state or size that a manager
// imposed the manager's moves are taken as its answer.
constexpr int UndoSeconds = 2;

} // namespace

TWindowWatch::TWindowWatch(QWidget& window)
    : FWindow(window),
      FSize(window.size()),
      FX11(std::make_unique<const TX11Window>(window))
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
    if (FWindow.isVisible())
        FX11->TellFixed();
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
    // A manager busy taking its state back can pass over the move or the
    // resize that undid it and leave the window as it was, with no word to
    // Qt: where and how large the X server has it is what counts.
    const QScreen* screen = FWindow.screen();
    if (!screen || !FWindow.isVisible())
        return;
    const std::optional<QRect> shown = FX11->Shown();
    if (!shown)
        return;
    FX11->AskUnfixed();
    const QRect frame = QRect(shown->topLeft(), FSize).marginsAdded(FrameMargins());
    const QRect placed = Contained(frame, screen->availableGeometry());
    if (placed == frame && shown->size() == FSize)
        return;
    FX11->Place(QRect(shown->topLeft() + (placed.topLeft() - frame.topLeft()), FSize));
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
        return FX11->ManagerMargins();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom()};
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
        FX11->TellFixed();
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

bool TWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    switch (FX11->Read(eventType, message, FRootSize)) {
    case TX11Window::TNews::RootResized:
    // A manager that gives the frame back its title bar where full screen
    // had none may leave the title bar off the screen, the window unmoved.
    case TX11Window::TNews::FrameChanged:
        QMetaObject::invokeMethod(this, &TWindowWatch::KeepReachable, Qt::QueuedConnection);
        break;
    case TX11Window::TNews::Destroyed:
        QCoreApplication::quit();
        break;
    case TX11Window::TNews::None:
        break;
    }
    return false;
}
