#include "ui/news.h"

#include <QAccessible>

TNews::TNews(QWidget* parent) : QWidget(parent)
{
    hide();
}

void TNews::Tell(const QString& news)
{
    FLatest = news;
    if (!QAccessible::isActive())
        return;
    // Named by the news, and shown anew: what screen readers speak.
    for (const QAccessible::Event type : {QAccessible::NameChanged, QAccessible::ObjectShow}) {
        QAccessibleEvent event(this, type);
        QAccessible::updateAccessibility(&event);
    }
#ifdef Q_OS_WIN
    // Windows' bridge passes both over, but raises a text value change as a
    // notification that screen readers speak, from the window they can
    // trace. AT-SPI would take it for a value the window lacks, and warn.
    QAccessibleValueChangeEvent told(window(), news);
    QAccessible::updateAccessibility(&told);
#endif
}
