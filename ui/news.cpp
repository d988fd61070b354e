#include "ui/news.h"

#include <QAccessible>

TNews::TNews(QWidget* parent) : QWidget(parent)
{
    hide();
    FQuiet.setSingleShot(true);
    FQuiet.setInterval(QuietMs);
    connect(&FQuiet, &QTimer::timeout, this, &TNews::Announce);
}

void TNews::Hold(const QString& news)
{
    FHeld.append(news);
    FQuiet.start();
    emit Told(news);
}

void TNews::Tell(const QString& news)
{
    FHeld.append(news);
    Announce();
    emit Told(news);
}

// One notification for all that was held, in the order it happened, each
// news its outcome first.
void TNews::Announce()
{
    FQuiet.stop();
    if (FHeld.isEmpty())
        return;
    FLatest = FHeld.join(QLatin1Char(' '));
    FHeld.clear();
    if (QAccessible::isActive()) {
        // Named by the news, and shown anew: what screen readers speak.
        for (const QAccessible::Event type : {QAccessible::NameChanged, QAccessible::ObjectShow}) {
            QAccessibleEvent event(this, type);
            QAccessible::updateAccessibility(&event);
        }
    }
}
