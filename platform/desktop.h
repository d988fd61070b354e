#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The steps of the program's start, each asked of the desktop it starts
// on: a window of the layout's pixels at the desktop's scale, a plain
// message when it cannot start, and nothing left behind. TStartUp
// (startup.h) takes them in their order.

// Every size in the window is in the layout's own pixels, whatever the
// screen's density or the scaling a desktop session asks of Qt
// applications. Where the system leaves it to the program to show itself at
// the desktop's scale (X11), the whole window is drawn at that scale, its
// layout unchanged; elsewhere the system scales it, or it is shown pixel
// for pixel. `x11Resources` are the X server's (TX11Resources). Call
// before the application object is made.
void UseDesktopScale(const QByteArray& x11Resources);

// The scale an X11 desktop asks a window to be shown at, as Qt's
// QT_SCALE_FACTOR takes it: the larger of the X server's Xft.dpi (from its
// `resources`) over 96 and GDK_SCALE, times QT_SCALE_FACTOR. Where
// QT_SCREEN_SCALE_FACTORS are set (`screenFactors`) they take the
// desktop's place screen by screen, as in any Qt program, and the result
// is QT_SCALE_FACTOR alone. Empty where nothing larger than 1 is asked.
[[nodiscard]] QByteArray X11ScaleFactor(
    const QByteArray& resources, const QByteArray& gdkScale, const QByteArray& qtScaleFactor, bool screenFactors);

// The look of the controls the window's stand-ins are drawn in: Qt's
// classic "Windows" style, whatever the desktop would choose. Call once
// the application object is made.
void UseClassicLook();

// Readies the process for any session, before anything else:
// - a closed standard error never ends it (its writes just fail);
// - with no session bus, none is started for it and nothing is written to
//   the home folder (screen readers, which need one, go unserved);
// - with no runtime folder named, Qt is given the user's own where the
//   system has one, rather than making one in TMPDIR.
void PrepareProcess();

// Raises the soft limits start-up needs where the hard limits allow: file
// descriptors, and the main thread's stack, which takes starting the
// program anew with `argv` (once at most; execution goes on here where
// it cannot). Call first of all, before the environment is changed.
void RaiseLimits(char* argv[]);

// Why the program cannot start on this machine as it is set up, checked
// before the application object is made, as one line ready to print; empty
// when nothing stands in the way. Limits that leave too few file
// descriptors, no room for the threads Qt starts or too little memory
// would otherwise end in a hang, a core or a black window.
[[nodiscard]] QString StartProblem();

// Why the screen cannot show the window, once the application object is
// made (a screen of 256 colours or fewer shows it black); empty when it can.
[[nodiscard]] QString ScreenProblem();

// Watches the making of the application object. Where Qt reaches no
// desktop it would abort with a core; instead one line names what was
// tried and what refused it, and the process ends with status 1.
// Meanwhile what Qt and the libraries under it write to standard error is
// held back, and passed on once the object is made, or first should the
// process die. One at a time.
class TPlatformWatch {
public:
    TPlatformWatch();
    ~TPlatformWatch();
    TPlatformWatch(const TPlatformWatch&) = delete;
    TPlatformWatch& operator=(const TPlatformWatch&) = delete;

    // The line printed when no desktop can be reached, given Qt's messages
    // on the way as Qt shows them ("category: text"), what the libraries
    // under Qt wrote meanwhile (an X server's refusal, say), and the
    // environment's platform and displays.
    [[nodiscard]] static QString NoDesktopMessage(const QList<QString>& qtMessages, const QByteArray& belowQt,
        const QByteArray& platform, const QByteArray& display, const QByteArray& waylandDisplay);

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler FPrevious = nullptr;
    QList<QString> FMessages; // Qt's, but for debugging, while the watch lasts
    QList<QString> FQtLines;  // every line Qt said meanwhile, to tell them from the rest
};

// For the process's whole life: of Qt's lines that say the connection to
// the display server is lost, which then ends the process, only the first
// is said. Two of Qt's threads can find the connection broken at once, and
// each says so before it ends the process. Call before the application
// object is made.
void SayLostConnectionOnce();

// The status the program ends with, once its window and everything of its
// own are gone and only the application object is left. On Wayland the
// process ends right here: Qt 6.4's Wayland client now and then hangs for
// ever while taking its connection down (its event thread waits on a read
// that no other thread will make), which would leave a process running
// with no window. Elsewhere the status is returned for main to return.
int EndApplication(int status);
