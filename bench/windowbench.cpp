// The window's own costs, offscreen and in one process: a fill with the
// full repaint that follows it, and one number button's click with its
// repaint, each beside the floor window's full repaint.

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>

#include "floorwindow.h"
#include "platform/startup.h"
#include "stats.h"
#include "ui/form1.h"
#include "ui/panel.h"
#include "ui/speedbutton.h"

namespace {

// The first 20 runs are not timed: they pay the costs that come only once, so the samples show the
// steady cost of the work.
std::vector<double> Milliseconds(int runs, const std::function<void()>& work)
{
    for (int i = 0; i < 20; ++i)
        work();
    std::vector<double> samples;
    samples.reserve(std::size_t(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return samples;
}

// The button is no widget and gets no mouse events of its own, so both go to its panel, at the
// button's middle. sendEvent delivers before it returns, so the events can live on the stack.
void Click(TSpeedButton* button)
{
    const QPointF at = button->BoundsRect().center();
    const QPointF global = button->Panel()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button->Panel(), &press);
    QCoreApplication::sendEvent(button->Panel(), &release);
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before TStartUp, because Qt reads it when the application object is made; a platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TStartUp start(argc, argv);
    if (!start.Problem().isEmpty())
        return start.Refuse();
    const int runs = argc > 1 ? std::max(200, std::atoi(argv[1])) : 400;

    TForm1 form;
    const std::unique_ptr<QWidget> floor(MakeFloorWindow());
    form.show();
    floor->show();
    // Lets the first show and paint of both windows happen outside the samples.
    QCoreApplication::processEvents();

    const TStats floorGrab = Summarise(Milliseconds(runs, [&] { (void)floor->grab(); }));
    const TStats fill = Summarise(Milliseconds(runs, [&] {
        form.Button1Click();
        (void)form.grab();
    }));
    auto* number = form.findChild<TSpeedButton*>(QStringLiteral("SpeedButton200"));
    form.Button1Click();
    // Thin the grid first so every click is taken, alternately marking and
    // unmarking the same number.
    for (TSpeedButton* other : number->Panel()->Buttons())
        if (other->Down())
            Click(other);
    // Repaints left over from the thinning are done here, not in the first sample.
    QCoreApplication::processEvents();
    // processEvents is part of the work, so a repaint the click posts is timed with it.
    const TStats click = Summarise(Milliseconds(runs, [&] {
        Click(number);
        QCoreApplication::processEvents();
    }));
    // update only posts a repaint and processEvents carries it out, through the event loop as for
    // the click; that makes this the click's floor in place of the grab.
    const TStats floorRepaint = Summarise(Milliseconds(runs, [&] {
        floor->update();
        QCoreApplication::processEvents();
    }));

    PrintRow("floor window: full repaint (grab)", floorGrab, "ms", floorGrab.Median, 1.0, "the floor");
    PrintRow("Button1Click + full repaint (grab)", fill, "ms", floorGrab.Median, fill.Median / floorGrab.Median,
        "at most 10x the floor's grab");
    PrintRow("number click + its repaint", click, "ms", floorRepaint.Median, click.Median / floorRepaint.Median,
        "beside the floor's own repaint");
    return 0;
}
