#pragma once

#include <QObject>
#include <QString>

class QWidget;

// What this system's screen readers must be told of a news beyond the
// news object's own name change and appearance, which AT-SPI passes on and
// Windows' bridge passes over: there it is raised as a text value change of
// the window, which the bridge turns into a notification from the window's
// own element. Nothing where nothing more is needed.
void TellScreenReaders(QWidget& window, const QString& news);

// Whether TellScreenReaders raises the news as the window's text value.
extern const bool NewsIsWindowValue;

// Passes every news `window` tells (its NewsTold signal) on to
// TellScreenReaders for as long as the window lives.
template <typename TWindow> void ForwardNews(TWindow& window)
{
    QObject::connect(
        &window, &TWindow::NewsTold, &window, [&window](const QString& news) { TellScreenReaders(window, news); });
}
