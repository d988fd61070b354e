// What the platform code promises without a desktop of its own to show: the
// one line where no desktop can be reached (what Qt tried and the
// environment that led there, nothing else), what held-back output says as
// the process ends, a closed standard error that ends nothing, and where a
// window's frame is put back on a screen.

#include <QElapsedTimer>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/desktop.h"
#include "platform/windowwatch.h"

namespace {

// How a child process finished. Status is filled in only when the child ended without being killed
// for lateness, and it is the raw wait status, so it has to be read through WIFEXITED, WIFSIGNALED
// and their kin. Exit code 4, for one, is not the number 4 here.
struct TEnded {
    int Status = -1; // as waitpid gives it
    QByteArray Said; // its standard error
};

// Runs `work` in a child process of its own, standard error into a pipe,
// and gives how it ended and what it said; a child that has not ended
// within a minute is ended and reported as such (status -1).
TEnded RunAlone(const std::function<void()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        qFatal("no pipe");
    // From here two processes run the same code. The child never leaves the block below: it ends
    // in `work` or at the `_exit` after it, so it cannot return into the test run and go through
    // the remaining tests a second time.
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        // Once standard error is the pipe, the extra descriptor is closed, which leaves descriptor
        // 2 as the child's one write end. The parent's read then sees the end of the pipe as soon
        // as that descriptor closes, at the latest when the child dies.
        dup2(pipe[1], STDERR_FILENO);
        close(pipe[1]);
        // A child may be meant to die of SIGABRT, and a core size limit of zero keeps that from
        // leaving a core file behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        work();
        // Reached only when `work` returns. The code differs from the 0, 3 and 4 used by the tests
        // below, so work that was meant to crash and did not shows as a normal exit. `_exit` also
        // skips the exit handlers and stdio buffers copied from the parent.
        _exit(42);
    }
    // The parent must give up its own write end before reading: while any write end is open, read
    // waits for more instead of returning 0.
    close(pipe[1]);
    TEnded ended;
    char buffer[4096];
    // The pipe is emptied before the child is waited for. The other way round, a child saying more
    // than a pipe holds would block in its write while the parent waited for it to end.
    for (ssize_t got = 0; (got = read(pipe[0], buffer, sizeof buffer)) > 0;)
        ended.Said.append(buffer, got);
    close(pipe[0]);
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop can look at the clock
    // between its 10 ms sleeps.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > 60000) {
            kill(child, SIGKILL);
            // Collects the killed child so that no zombie is left. The status goes into the local
            // variable only, so the caller still gets -1.
            waitpid(child, &status, 0);
            return ended;
        }
        usleep(10000);
    }
    ended.Status = status;
    return ended;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in `_data` is not a test itself:
// it fills the table for the slot of the same name without the ending, which then runs once for
// each row.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void noDesktopMessage_data();
    void noDesktopMessage();
    void heldBackOutputOutlivesACrash();
    void closedStandardErrorEndsNothing();
    void x11ScaleFactor_data();
    void x11ScaleFactor();
    void reachable_data();
    void reachable();
    void contained_data();
    void contained();
};

void TestDesktop::noDesktopMessage_data()
{
    // Each row streams its values in the order of these columns, and the types must match those
    // named here and in the QFETCH lines of the test.
    QTest::addColumn<QStringList>("qtMessages");
    QTest::addColumn<QByteArray>("belowQt");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QString>("expected");

    const QString prefix = QStringLiteral("varnikel: no desktop could be reached: tried platform ");
    // Qt's report that a plugin did not load. The expected lines take the platform's name from it
    // but do not repeat its text, as it adds nothing to the cause given before it.
    const QString xcbNotLoaded = QStringLiteral(
        "qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
    // The platform column is empty here, so the "xcb" expected in the line can come only from Qt's
    // own message.
    QTest::newRow("xcb could not connect")
        << QStringList{QStringLiteral("qt.qpa.xcb: could not connect to display :4711"), xcbNotLoaded} << QByteArray()
        << QByteArray() << QByteArray(":4711") << QByteArray()
        << prefix
            + "xcb with DISPLAY \":4711\" and WAYLAND_DISPLAY not set: qt.qpa.xcb: could not connect to display :4711";
    // Xlib writes the server's refusal itself, with an empty line after it.
    QTest::newRow("X server refused: no cookie")
        << QStringList{QStringLiteral("qt.qpa.xcb: could not connect to display :308"), xcbNotLoaded}
        << QByteArray("Authorization required, but no authorization protocol specified\n\n") << QByteArray()
        << QByteArray(":308") << QByteArray()
        << prefix
            + "xcb with DISPLAY \":308\" and WAYLAND_DISPLAY not set: Authorization required, but no authorization "
              "protocol specified; qt.qpa.xcb: could not connect to display :308";
    // The same path without a line end after the server's words: they are still parted from Qt's
    // message by "; ".
    QTest::newRow("X server refused: wrong cookie")
        << QStringList{QStringLiteral("qt.qpa.xcb: could not connect to display :308"), xcbNotLoaded}
        << QByteArray("Invalid MIT-MAGIC-COOKIE-1 key") << QByteArray() << QByteArray(":308") << QByteArray()
        << prefix
            + "xcb with DISPLAY \":308\" and WAYLAND_DISPLAY not set: Invalid MIT-MAGIC-COOKIE-1 key; "
              "qt.qpa.xcb: could not connect to display :308";
    // Here DISPLAY is the empty one. An empty value is told as "not set", while a value that is
    // there stands in quotes.
    QTest::newRow("Wayland socket denied")
        << QStringList{QStringLiteral("Failed to create wl_display (Permission denied)"),
               QStringLiteral("qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even though it "
                              "was found.")}
        << QByteArray() << QByteArray("wayland") << QByteArray() << QByteArray("wayland-0")
        << prefix
            + "wayland with DISPLAY not set and WAYLAND_DISPLAY \"wayland-0\": Failed to create wl_display "
              "(Permission denied)";
    // "Could not find" is told apart from "Could not load": the platform gets a note in brackets,
    // and with no other message left the line ends without a colon.
    QTest::newRow("plugin not installed")
        << QStringList{QStringLiteral("qt.qpa.plugin: Could not find the Qt platform plugin \"directfb\" in \"\"")}
        << QByteArray() << QByteArray("directfb") << QByteArray(":0") << QByteArray()
        << prefix + "directfb (Qt found no plugin for it) with DISPLAY \":0\" and WAYLAND_DISPLAY not set";
    // Wayland is named twice, before and after xcb, and listed once at its first place: "wayland,
    // xcb".
    QTest::newRow("each platform tried once, in order")
        << QStringList{QStringLiteral("Could not load the Qt platform plugin \"wayland\" in \"\""),
               QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\""),
               QStringLiteral("Could not load the Qt platform plugin \"wayland\" in \"\"")}
        << QByteArray() << QByteArray("wayland;xcb") << QByteArray() << QByteArray("wayland-9")
        << prefix + "wayland, xcb with DISPLAY not set and WAYLAND_DISPLAY \"wayland-9\"";
    // No message names a platform, so the name comes from the platform column, and the unrelated
    // message is kept as the cause.
    QTest::newRow("Qt named none: the environment's choice")
        << QStringList{QStringLiteral("something else went wrong")} << QByteArray() << QByteArray("offscreen")
        << QByteArray() << QByteArray()
        << prefix + "offscreen with DISPLAY not set and WAYLAND_DISPLAY not set: something else went wrong";
    QTest::newRow("Qt named none and nothing chosen")
        << QStringList{} << QByteArray() << QByteArray() << QByteArray() << QByteArray()
        << prefix + "Qt's default with DISPLAY not set and WAYLAND_DISPLAY not set";
}

void TestDesktop::noDesktopMessage()
{
    QFETCH(QStringList, qtMessages);
    QFETCH(QByteArray, belowQt);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QString, expected);
    const QString line = TPlatformWatch::NoDesktopMessage(qtMessages, belowQt, platform, display, waylandDisplay);
    QCOMPARE(line, expected);
    // The comparison above already settles this for rows whose expected text is one line; this
    // check also catches a row whose expected text holds a line break itself.
    QVERIFY2(!line.contains(u'\n'), "the message is one line");
}

// What was said while standard error was held back is said before the
// process dies, and it dies of what killed it.
void TestDesktop::heldBackOutputOutlivesACrash()
{
    const TEnded ended = RunAlone([] {
        // Has to exist before anything is written, and is still alive when the signal comes. The
        // raise never reaches the end of the scope, so the text cannot be owed to the watch's
        // destructor.
        const TPlatformWatch watch;
        std::fputs("said while held back\n", stderr);
        // Death by a signal does not flush stdio, so the text is pushed out to the descriptor
        // first.
        std::fflush(stderr);
        std::raise(SIGABRT);
    });
    QVERIFY2(WIFSIGNALED(ended.Status) && WTERMSIG(ended.Status) == SIGABRT,
        qPrintable(QStringLiteral("status %1").arg(ended.Status)));
    // An exact comparison: the text must come out once, with nothing added to it.
    QCOMPARE(ended.Said, QByteArray("said while held back\n"));
}

// Writing to a pipe that no one reads any more fails; it does not end us.
void TestDesktop::closedStandardErrorEndsNothing()
{
    const TEnded ended = RunAlone([] {
        // Must come before the write. By default SIGPIPE would kill the child there, and the check
        // for a normal exit below would fail.
        PrepareProcess();
        int pipe[2];
        if (::pipe(pipe) != 0)
            _exit(3);
        // Closing the only read end is what makes the later write fail; with it open, the single
        // byte would simply sit in the pipe.
        close(pipe[0]);
        // This replaces the pipe RunAlone had put on standard error, so nothing the child says
        // from here on reaches `Said`; the result travels in the exit code alone.
        dup2(pipe[1], STDERR_FILENO);
        const bool failed = write(STDERR_FILENO, "x", 1) < 0;
        // 0 means the write failed and the child lived on, 4 that the write went through, and 3
        // above that the pipe could not be made.
        _exit(failed ? 0 : 4);
    });
    QVERIFY2(WIFEXITED(ended.Status) && WEXITSTATUS(ended.Status) == 0,
        qPrintable(QStringLiteral("status %1").arg(ended.Status)));
}

// What an X11 desktop asks, as Plasma, Xfce and their users set it.
void TestDesktop::x11ScaleFactor_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<QByteArray>("gdkScale");
    QTest::addColumn<QByteArray>("qtScaleFactor");
    QTest::addColumn<bool>("screenFactors");
    QTest::addColumn<QByteArray>("factor");
    // Stands for a variable or resource that is not there and, in the last column, for no factor
    // to be set at all.
    const QByteArray none;
    const QByteArray dpi192 = "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
    QTest::newRow("nothing asked") << none << none << none << false << none;
    QTest::newRow("96 dpi: as ever") << QByteArray("Xft.dpi:\t96\n") << none << none << false << none;
    // The factor is the dpi over 96: 192 / 96 = 2, and in the next rows 144 / 96 = 1.5 and 120 /
    // 96 = 1.25.
    QTest::newRow("192 dpi, among other resources") << dpi192 << none << none << false << QByteArray("2");
    QTest::newRow("144 dpi") << QByteArray("Xft.dpi: 144") << none << none << false << QByteArray("1.5");
    QTest::newRow("120 dpi") << QByteArray("Xft.dpi:\t120\n") << none << none << false << QByteArray("1.25");
    // 72 / 96 would be 0.75; a result below 1 gives no factor instead.
    QTest::newRow("72 dpi: never smaller") << QByteArray("Xft.dpi:\t72\n") << none << none << false << none;
    QTest::newRow("a dpi that is no number") << QByteArray("Xft.dpi:\tlarge\n") << none << none << false << none;
    QTest::newRow("another resource's dpi") << QByteArray("Xcursor.dpi:\t192\n") << none << none << false << none;
    QTest::newRow("GDK_SCALE") << none << QByteArray("2") << none << false << QByteArray("2");
    // Both sources say 2 and the answer is 2, not 2 * 2 = 4.
    QTest::newRow("GDK_SCALE and 192 dpi, as one desktop sets both: not twice")
        << dpi192 << QByteArray("2") << none << false << QByteArray("2");
    QTest::newRow("GDK_SCALE not whole, which GTK ignores") << none << QByteArray("1.5") << none << false << none;
    QTest::newRow("the user's own QT_SCALE_FACTOR") << none << none << QByteArray("2") << false << QByteArray("2");
    // The desktop's 2 times the user's 1.5 gives 3, unlike the pair above, which is not
    // multiplied.
    QTest::newRow("QT_SCALE_FACTOR on a 192-dpi desktop, as Qt multiplies them")
        << dpi192 << none << QByteArray("1.5") << false << QByteArray("3");
    QTest::newRow("QT_SCALE_FACTOR smaller than 1") << none << none << QByteArray("0.5") << false << none;
    // An unreadable value counts as absent, so the desktop's 2 stands.
    QTest::newRow("QT_SCALE_FACTOR that is no number")
        << dpi192 << none << QByteArray("big") << false << QByteArray("2");
    QTest::newRow("QT_SCALE_FACTOR not finite") << none << none << QByteArray("inf") << false << none;
    // The desktop's 2 is dropped, yet the answer is an explicit "1" and not the empty value of the
    // rows where nothing is asked.
    QTest::newRow("screen factors take the desktop's place")
        << dpi192 << QByteArray("2") << none << true << QByteArray("1");
    QTest::newRow("screen factors and QT_SCALE_FACTOR") << none << none << QByteArray("2") << true << QByteArray("2");
}

void TestDesktop::x11ScaleFactor()
{
    QFETCH(QByteArray, resources);
    QFETCH(QByteArray, gdkScale);
    QFETCH(QByteArray, qtScaleFactor);
    QFETCH(bool, screenFactors);
    QFETCH(QByteArray, factor);
    // The factors are compared as text, so "2" and "2.0" would differ.
    QCOMPARE(X11ScaleFactor(resources, gdkScale, qtScaleFactor, screenFactors), factor);
}

void TestDesktop::reachable_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 640, 480);
    QTest::newRow("on the screen: left alone") << QRect(10, 20, 602, 339) << screen << QRect(10, 20, 602, 339);
    // The frame moves back just far enough and keeps its size: 640 - 602 = 38 across and 480 - 339
    // = 141 down.
    QTest::newRow("past the right and bottom after a shrink")
        << QRect(339, 335, 602, 339) << screen << QRect(38, 141, 602, 339);
    QTest::newRow("above and left of it") << QRect(-50, -30, 602, 339) << screen << QRect(0, 0, 602, 339);
    QTest::newRow("a panel's room kept free")
        << QRect(0, 0, 602, 339) << QRect(0, 24, 640, 456) << QRect(0, 24, 602, 339);
    // Fitting the right edge would ask for x = 320 - 602 = -282. The left and top edges win over
    // the right and bottom, so the corner lands on 0, 0.
    QTest::newRow("wider and taller than the screen: its corner on it")
        << QRect(100, 100, 602, 339) << QRect(0, 0, 320, 240) << QRect(0, 0, 602, 339);
    // The screen ends at 1024 + 1280 = 2304 and the frame at 1700 + 602 = 2302, so x stays; y
    // becomes 1024 - 339 = 685.
    QTest::newRow("on a second screen") << QRect(1700, 900, 602, 339) << QRect(1024, 0, 1280, 1024)
                                        << QRect(1700, 685, 602, 339);
}

void TestDesktop::reachable()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(TWindowWatch::Reachable(frame, available), placed);
}

// After a manager's full screen or maximised state is undone: all of the
// frame on the screen, a pixel past the corner too.
void TestDesktop::contained_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("on the screen: left alone") << QRect(10, 20, 602, 339) << screen << QRect(10, 20, 602, 339);
    QTest::newRow("a pixel past the corner") << QRect(-1, -1, 602, 343) << screen << QRect(0, 0, 602, 343);
    QTest::newRow("the title bar above the top") << QRect(-2, -21, 604, 345) << screen << QRect(0, 0, 604, 345);
    // 1024 - 604 = 420 and 768 - 345 = 423.
    QTest::newRow("past the right and bottom") << QRect(500, 600, 604, 345) << screen << QRect(420, 423, 604, 345);
    // Both rules meet here: the corner starts off the screen and the frame is too large for it. It
    // moves to 0, 0 and is not shrunk.
    QTest::newRow("wider and taller than the screen: its corner on it")
        << QRect(-5, -29, 610, 356) << QRect(0, 0, 320, 240) << QRect(0, 0, 610, 356);
}

void TestDesktop::contained()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(TWindowWatch::Contained(frame, available), placed);
}

// The guiless main makes a QCoreApplication only, so these tests run where no desktop can be
// reached.
QTEST_GUILESS_MAIN(TestDesktop)
#include "desktop_test.moc"
