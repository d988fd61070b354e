#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class QWidget;

// What the program asks of the desktop it starts on: a window of exact
// pixels, a plain message when there is no desktop, and an end when its
// window is taken away.

// Every size in the window is in device pixels, whatever the screen's
// density or the scaling a desktop session asks of Qt applications through
// the environment. Call before the application object is made.
void UsePixelSizes();

// The look of the controls the window's stand-ins are drawn in: Qt's
// classic "Windows" style, whatever the desktop would choose. Call once
// the application object is made.
void UseClassicLook();

// Watches the making of the application object: when Qt can reach no
// desktop (no display, an unreachable one, a platform whose plugin is
// missing) it would abort with a core dump; instead, one line on standard
// error names what was tried and the process ends with status 1. While the
// watch lasts, whatever Qt and the libraries under it write to standard
// error is held back; once the application object is made it is passed on.
// One watch at a time.
class TPlatformWatch {
public:
    TPlatformWatch();
    ~TPlatformWatch();
    TPlatformWatch(const TPlatformWatch&) = delete;
    TPlatformWatch& operator=(const TPlatformWatch&) = delete;

    // The line printed when no desktop can be reached, given the messages
    // Qt gave on the way and the environment's platform and displays.
    [[nodiscard]] static QString NoDesktopMessage(const QList<QString>& qtMessages, const QByteArray& platform,
        const QByteArray& display, const QByteArray& waylandDisplay);

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler FPrevious = nullptr;
    QList<QString> FMessages; // Qt's, while the watch lasts
    int FStandardError = -1;  // the real standard error, while it is held back
    int FHeldBack = -1;       // where it goes meanwhile
};

// The status the program ends with, once its window and everything of its
// own are gone and only the application object is left. On Wayland the
// process ends right here: Qt 6.4's Wayland client now and then hangs for
// ever while taking its connection down (its event thread waits on a read
// that no other thread will make), which would leave a process running
// with no window. Elsewhere the status is returned for main to return.
int EndApplication(int status);

// Ends the event loop, as closing it does, when `window`'s native window is
// destroyed by someone else (an X client destroying it), so that the
// program never runs on with nothing on the screen.
class TWindowWatch : public QAbstractNativeEventFilter {
public:
    explicit TWindowWatch(const QWidget& window);
    ~TWindowWatch() override;
    TWindowWatch(const TWindowWatch&) = delete;
    TWindowWatch& operator=(const TWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& FWindow;
};
