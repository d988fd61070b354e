// The one line the program prints where no desktop can be reached: it names
// what Qt tried, and the environment that led there, and nothing else.

#include <QTest>

#include "platform/desktop.h"

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void noDesktopMessage_data();
    void noDesktopMessage();
};

void TestDesktop::noDesktopMessage_data()
{
    QTest::addColumn<QStringList>("qtMessages");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QString>("expected");

    const QString prefix = QStringLiteral("varnikel: no desktop could be reached: tried platform ");
    QTest::newRow("xcb could not connect")
        << QStringList{QStringLiteral("qt.qpa.xcb: could not connect to display :4711"),
               QStringLiteral("qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                              "was found.")}
        << QByteArray() << QByteArray(":4711") << QByteArray()
        << prefix + "xcb with DISPLAY \":4711\" and WAYLAND_DISPLAY not set";
    QTest::newRow("plugin not installed")
        << QStringList{QStringLiteral("qt.qpa.plugin: Could not find the Qt platform plugin \"directfb\" in \"\"")}
        << QByteArray("directfb") << QByteArray(":0") << QByteArray()
        << prefix + "directfb (its plugin is not installed) with DISPLAY \":0\" and WAYLAND_DISPLAY not set";
    QTest::newRow("each platform tried once, in order")
        << QStringList{QStringLiteral("Could not load the Qt platform plugin \"wayland\" in \"\""),
               QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\""),
               QStringLiteral("Could not load the Qt platform plugin \"wayland\" in \"\"")}
        << QByteArray("wayland;xcb") << QByteArray() << QByteArray("wayland-9")
        << prefix + "wayland, xcb with DISPLAY not set and WAYLAND_DISPLAY \"wayland-9\"";
    QTest::newRow("Qt named none: the environment's choice")
        << QStringList{QStringLiteral("something else went wrong")} << QByteArray("offscreen") << QByteArray()
        << QByteArray() << prefix + "offscreen with DISPLAY not set and WAYLAND_DISPLAY not set";
    QTest::newRow("Qt named none and nothing chosen")
        << QStringList{} << QByteArray() << QByteArray() << QByteArray()
        << prefix + "Qt's default with DISPLAY not set and WAYLAND_DISPLAY not set";
}

void TestDesktop::noDesktopMessage()
{
    QFETCH(QStringList, qtMessages);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QString, expected);
    const QString line = TPlatformWatch::NoDesktopMessage(qtMessages, platform, display, waylandDisplay);
    QCOMPARE(line, expected);
    QVERIFY2(!line.contains(u'\n'), "the message is one line");
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "desktop_test.moc"
