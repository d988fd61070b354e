// The window's own costs, offscreen and in one process, each operation
// timed until the repaint it causes has been painted and flushed: a fill
// with its repaint, and one number button's click with its repaint, each
// beside the floor window's whole-window repaint, the three alternately.
//   windowbench [runs]           the table's rows, in milliseconds
//   windowbench --instructions <runs>
//                                each operation `runs` times between
//                                callgrind's client requests (the dumps
//                                "floor", "fill" and "click"), for
//                                run-bench to count under callgrind

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <valgrind/callgrind.h>

#include "floorwindow.h"
#include "paintwatch.h"
#include "platform/startup.h"
#include "stats.h"
#include "ui/form1.h"
#include "ui/panel.h"
#include "ui/speedbutton.h"

namespace {

// A click at `time` ms.
void Click(TSpeedButton* button, quint64 time)
{
    const QPointF at = button->BoundsRect().center();
    const QPointF global = button->Panel()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    press.setTimestamp(time);
    release.setTimestamp(time);
    QCoreApplication::sendEvent(button->Panel(), &press);
    QCoreApplication::sendEvent(button->Panel(), &release);
}

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt puts off each repaint by 5 ms by default, which would be timed as
    // idle; here the next turn of the event loop paints.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    const bool instructions = argc > 1 && std::strcmp(argv[1], "--instructions") == 0;
    const char* runsArgument = argc > 1 + int(instructions) ? argv[1 + int(instructions)] : nullptr;
    const int runs = runsArgument ? std::max(instructions ? 1 : 200, std::atoi(runsArgument)) : 400;
    const TStartUp start(1, argv);
    if (!start.Problem().isEmpty())
        return start.Refuse();

    TForm1 form;
    const std::unique_ptr<QWidget> floor(MakeFloorWindow());
    form.show();
    floor->show();
    TPaintWatch watch;
    watch.WaitFor({&form, floor.get()});
    // Only the repaints asked for: the die's turn after a fill and the news
    // of fills in a row would otherwise come in between.
    watch.HoldTimers = true;

    std::vector<const QWidget*> grids;
    for (const auto* panel : form.findChildren<TPanel*>())
        if (panel->Tag() > 0)
            grids.push_back(panel);
    auto* number = form.findChild<TSpeedButton*>(QStringLiteral("SpeedButton200"));
    const QWidget* numberPanel = number->Panel();
    auto floorRepaint = [&] {
        watch.Painted.clear();
        floor->update();
        watch.WaitFor({floor.get()});
    };
    auto fill = [&] {
        watch.Painted.clear();
        form.Button1Click();
        watch.WaitFor(grids);
    };
    // A second apart, as a hand clicks: clicks closer together on one
    // button are taken for one.
    quint64 clickedAt = 0;
    // Alternately marking and unmarking the same number, in a grid thinned
    // first so that every click is taken.
    auto click = [&] {
        watch.Painted.clear();
        Click(number, clickedAt += 1000);
        watch.WaitFor({numberPanel});
    };
    auto prepareClicks = [&] {
        fill();
        for (TSpeedButton* other : number->Panel()->Buttons())
            if (other->Down()) {
                Click(other, clickedAt += 1000);
                watch.WaitFor({numberPanel});
            }
    };

    if (instructions) {
        // Warmed up first, so that every face the fills and clicks show
        // has been rendered once.
        for (int i = 0; i < 20; ++i) {
            floorRepaint();
            fill();
        }
        prepareClicks();
        click();
        click();
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < runs; ++i)
            floorRepaint();
        CALLGRIND_DUMP_STATS_AT("floor");
        for (int i = 0; i < runs; ++i)
            fill();
        CALLGRIND_DUMP_STATS_AT("fill");
        prepareClicks();
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < runs; ++i)
            click();
        CALLGRIND_DUMP_STATS_AT("click");
        return 0;
    }

    // Side by side, so that the machine's load falls on all alike: a
    // floor's repaint, a fill, a floor's repaint, a click, and so on.
    std::vector<double> floorMs, fillMs, clickMs, fillRatio, clickRatio;
    for (int i = 0; i < 20; ++i) {
        floorRepaint();
        fill();
    }
    for (int i = 0; i < runs; ++i) {
        const double floorBeforeFill = Milliseconds(floorRepaint);
        fillMs.push_back(Milliseconds(fill));
        fillRatio.push_back(fillMs.back() / floorBeforeFill);
        floorMs.push_back(floorBeforeFill);
    }
    prepareClicks();
    for (int i = 0; i < runs; ++i) {
        const double floorBeforeClick = Milliseconds(floorRepaint);
        clickMs.push_back(Milliseconds(click));
        clickRatio.push_back(clickMs.back() / floorBeforeClick);
        floorMs.push_back(floorBeforeClick);
    }

    const TStats floorStats = Summarise(floorMs);
    PrintRow("floor window: whole-window repaint", floorStats, "ms", floorStats.Median, 1.0, "the floor");
    PrintRow("Button1Click + its repaint", Summarise(fillMs), "ms", floorStats.Median, Quantile(fillRatio, 0.5),
        "at most 2.5x the floor's repaint");
    PrintRow("number click + its repaint", Summarise(clickMs), "ms", floorStats.Median, Quantile(clickRatio, 0.5),
        "beside the floor's repaint");
    return 0;
}
