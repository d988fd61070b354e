#include "ui/news.h"

#include <QAccessible>

TNews::TNews(QWidget* parent) : QWidget(parent)
{
    hide();
}

void TNews::Tell(const QString& news)
{
    FLatest = news;
    if (QAccessible::isActive()) {
        // Named by the news, and shown anew: what screen readers speak.
        for (const QAccessible::Event type : {QAccessible::NameChanged, QAccessible::ObjectShow}) {
            QAccessibleEvent event(this, type);
            QAccessible::updateAccessibility(&event);
        }
    }
    emit Told(news);
}
