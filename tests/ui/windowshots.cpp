// The window's full screenshots at four moments, as the screen shows them:
// at start, after two clicks, after a refused seventh pick, and after a fill
// from a scripted source. Each is read back from the platform's own copy
// of the window once the paint that the step asked for has been flushed
// (the X server's on xcb, the backing store's offscreen), so they show what
// the window's partial repaints left, not a fresh render of it.
//   windowshots <folder>              writes start.png, clicks.png,
//                                     refusal.png and fill.png there
//   windowshots <folder> <earlier>    the same, then compares each with
//                                     the one in <earlier>: status 1 and a
//                                     line for each that differs
// Taken before and after a change to the window's painting, the pairs must
// be the same to the pixel. Started as the program is, so the look is its.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <memory>

#include "paintwatch.h"
#include "platform/startup.h"
#include "support/numberbuttons.h"
#include "support/scriptedsource.h"
#include "ui/form1.h"
#include "ui/panel.h"
#include "ui/rxdice.h"

namespace {

void Press(QWidget* target, const QPoint& at)
{
    const QPointF global = target->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// Clicks each number of `picks` ({grid, number}) and waits for their panels'
// repaints.
void ClickNumbers(TPaintWatch& watch, const QWidget& form, const std::vector<std::pair<int, int>>& picks)
{
    watch.Painted.clear();
    std::vector<const QWidget*> panels;
    for (const auto& [grid, number] : picks) {
        TSpeedButton* button = NumberButtons::Find(form, grid, number);
        Press(button->Panel(), button->BoundsRect().center());
        panels.push_back(button->Panel());
    }
    watch.WaitFor(panels);
}

QImage Shot(const QWidget& form)
{
    QScreen* screen = form.windowHandle()->screen();
    return screen->grabWindow(form.winId(), 0, 0, form.width(), form.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: windowshots <folder> [<earlier folder>]\n");
        return 2;
    }
    // Qt defers a repaint to a timer; here it needs no delay.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    const TStartUp start(1, argv);
    if (!start.Problem().isEmpty())
        return start.Refuse();
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;

    TPaintWatch watch;
    TForm1 form(std::make_unique<TScriptedSource>(RunsPerGrid(), std::make_shared<TSourceLog>()));
    if (!form.Created())
        return 1;
    auto* fill = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    std::vector<std::pair<QString, QImage>> shots;

    // At start: the first frame and the focus the fill button takes when the
    // window becomes active.
    form.show();
    const QDeadlineTimer deadline(60000);
    while (!(watch.Painted.count(&form) && watch.Painted.count(fill) && form.isActiveWindow()
        && QApplication::focusWidget() == fill)) {
        if (deadline.hasExpired())
            qFatal("windowshots: gave up after 60 s waiting for the window to show, active");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    watch.Painted.clear();
    fill->update();
    watch.WaitFor({fill});
    shots.emplace_back(QStringLiteral("start"), Shot(form));

    ClickNumbers(watch, form, {{5, 7}, {2, 12}});
    shots.emplace_back(QStringLiteral("clicks"), Shot(form));

    // Grid 2 filled to six by hand, then a seventh pick refused.
    ClickNumbers(watch, form, {{2, 1}, {2, 20}, {2, 33}, {2, 48}, {2, 49}});
    ClickNumbers(watch, form, {{2, 5}});
    shots.emplace_back(QStringLiteral("refusal"), Shot(form));

    watch.HoldTimers = true;
    watch.Painted.clear();
    Press(fill, fill->rect().center());
    std::vector<const QWidget*> painted{fill};
    for (const auto* panel : form.findChildren<TPanel*>())
        if (panel->Tag() > 0)
            painted.push_back(panel);
    watch.WaitFor(painted);
    shots.emplace_back(QStringLiteral("fill"), Shot(form));
    watch.HoldTimers = false;

    int status = 0;
    for (const auto& [name, image] : shots) {
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "windowshots: cannot write %s\n", qPrintable(path));
            return 1;
        }
        if (argc < 3)
            continue;
        const QImage earlier
            = QImage(QDir(QString::fromLocal8Bit(argv[2])).filePath(name + QStringLiteral(".png")), "PNG")
                  .convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        if (earlier.size() != image.size()) {
            differing = -1;
        } else {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    differing += image.pixel(x, y) != earlier.pixel(x, y) ? 1 : 0;
        }
        if (differing != 0) {
            std::fprintf(stderr, "windowshots: %s differs from the earlier shot (%s)\n", qPrintable(name),
                differing < 0 ? "size" : qPrintable(QStringLiteral("%1 pixels").arg(differing)));
            status = 1;
        } else {
            std::printf("%s: the same, %dx%d\n", qPrintable(name), image.width(), image.height());
        }
    }
    return status;
}
