// The program as a web page's: its window one of the page's, the page told
// when it ends.

#include "platform/page.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/val.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The windows are in the shadow root of the element Qt puts in the page's
// screen (index.html's #screen); null before Qt has made it.
emscripten::val Windows()
{
    const emscripten::val host
        = emscripten::val::global("document")
              .call<emscripten::val>("querySelector", std::string("#screen > #qt-shadow-container"));
    return host.isNull() ? host : host["shadowRoot"];
}

// Qt keeps its elements for screen readers out of the page until a
// visually hidden button of its own, added to each window, is pressed: a
// screen reader's user would first have to find it. The program presses
// it itself.
void SpeakUp()
{
    const emscripten::val windows = Windows();
    if (windows.isNull())
        return;
    const emscripten::val buttons
        = windows.call<emscripten::val>("querySelectorAll", std::string(".qt-window-a11y-container > button"));
    const int count = buttons["length"].as<int>();
    for (int i = 0; i < count; ++i)
        buttons[i].call<void>("click");
    // Nothing in a page tells Qt a screen reader listens, and until its
    // platform is told so Qt passes on no change: no check box's state
    // would follow.
    if (QPlatformAccessibility* accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
        accessibility->setActive(true);
}

// The switch makes an element for each of the window's 400-odd controls
// and walks the window: pressed before the first frame, it held that frame
// back by a tenth of the page's start. So it waits for the window's first
// paint, and then for the frame that shows it.
class TAfterFirstFrame : public QObject {
public:
    explicit TAfterFirstFrame(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            emscripten_request_animation_frame(&Shown, nullptr);
            deleteLater();
        }
        return false;
    }

private:
    // The frame's callbacks run before the browser renders it; what is
    // posted from here runs after.
    static EM_BOOL Shown(double, void*)
    {
        QMetaObject::invokeMethod(qGuiApp, &SpeakUp, Qt::QueuedConnection);
        return EM_FALSE;
    }
};

} // namespace

void Page::Show(QWidget& window)
{
    emscripten::val::global("document").set("title", window.windowTitle().toStdString());
    // show() would give it the whole page: Qt shows every window full screen
    // there unless it is a dialog.
    window.setVisible(true);
    // Qt gives its screen-reader code the application to walk only as the
    // event loop starts, and the switch walks it once: after the first
    // frame, which comes later still.
    new TAfterFirstFrame(window);
    // Once the event loop runs: Qt in a page makes the window active but
    // gives the control that holds the window's focus none of the
    // application's, so the fill button showed neither its focus frame nor
    // its default frame, as it does on a desktop from the start. Given it,
    // Qt takes the browser's focus into its text input element, outside the
    // window: it goes back to the window.
    const QPointer<QWidget> shown(&window);
    QMetaObject::invokeMethod(
        qGuiApp,
        [shown] {
            if (QWidget* focus = shown ? shown->focusWidget() : nullptr) {
                focus->setFocus(Qt::ActiveWindowFocusReason);
                const emscripten::val windows = Windows();
                const emscripten::val canvas = windows.isNull()
                    ? windows
                    : windows.call<emscripten::val>(
                          "querySelector", std::string(".qt-window canvas.qt-window-content"));
                if (!canvas.isNull())
                    canvas.call<void>("focus");
            }
        },
        Qt::QueuedConnection);
    // The event loop never returns in a page (Qt hands control back to the
    // browser), so the end comes from here, once the window has gone.
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, qGuiApp,
        [] { QMetaObject::invokeMethod(qGuiApp, [] { End(EXIT_SUCCESS); }, Qt::QueuedConnection); });
}

void Page::SpeakIn(const QString& language)
{
    // The window's elements and the news: the page's own words stay English.
    const emscripten::val document = emscripten::val::global("document");
    for (const char* id : {"screen", "spoken"}) {
        const emscripten::val element = document.call<emscripten::val>("getElementById", std::string(id));
        if (!element.isNull())
            element.call<void>("setAttribute", std::string("lang"), language.toStdString());
    }
}

int Page::End(int status)
{
    std::fflush(nullptr);
    // Calls the page's onExit with the status, which a return from main
    // does not while the runtime is kept alive.
    emscripten_force_exit(status);
    return status;
}
