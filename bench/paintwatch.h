#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

// Waiting for a repaint itself, not for a time: Qt paints a window's dirty
// widgets in one go at its next update request, from a timer, and flushes
// them to the screen before the event loop goes on. Installed on the
// application, the watch notes every widget that has painted since it was
// last cleared; while `HoldTimers` is set it keeps every QTimer from
// firing, so that nothing but the repaint asked for happens meanwhile (the
// die stays on its face).
class TPaintWatch : public QObject {
public:
    TPaintWatch() { QCoreApplication::instance()->installEventFilter(this); }

    std::set<const QObject*> Painted;
    bool HoldTimers = false;

    // Runs the event loop until each of `widgets` has painted, up to a
    // minute; ends the process, saying so, when one has not.
    void WaitFor(const std::vector<const QWidget*>& widgets)
    {
        const QDeadlineTimer deadline(60000);
        while (!AllPainted(widgets)) {
            if (deadline.hasExpired()) {
                std::fprintf(stderr, "gave up after 60 s waiting for a repaint\n");
                std::exit(1);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted.insert(watched);
        return HoldTimers && event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched);
    }

private:
    bool AllPainted(const std::vector<const QWidget*>& widgets) const
    {
        for (const QWidget* widget : widgets)
            if (!Painted.count(widget))
                return false;
        return true;
    }
};
