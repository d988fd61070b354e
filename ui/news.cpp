#include "ui/news.h"

#include <QAccessible>

namespace {

// Orca's notification at its default rate: a few tenths of a second before
// it begins, "notification", then the news at about 70 ms a character.
constexpr int LeadMs = 1500;
constexpr int CharacterMs = 75;

} // namespace

TNews::TNews(QWidget* parent) : QWidget(parent)
{
    hide();
    FSpeaking.setSingleShot(true);
    connect(&FSpeaking, &QTimer::timeout, this, &TNews::AnnounceHeld);
}

int TNews::SpeakingMs(const QString& news)
{
    return LeadMs + CharacterMs * int(news.size());
}

void TNews::Tell(const QString& news)
{
    if (FSpeaking.isActive())
        FHeld.append(news);
    else
        Announce(news);
    emit Told(news);
}

void TNews::Announce(const QString& news)
{
    FLatest = news;
    if (QAccessible::isActive()) {
        // Named by the news, and shown anew: what screen readers speak.
        for (const QAccessible::Event type : {QAccessible::NameChanged, QAccessible::ObjectShow}) {
            QAccessibleEvent event(this, type);
            QAccessible::updateAccessibility(&event);
        }
    }
    FSpeaking.start(SpeakingMs(news));
}

// One notification for all that was held, in the order it happened: each
// news says its outcome first, so each is still heard whole.
void TNews::AnnounceHeld()
{
    if (FHeld.isEmpty())
        return;
    const QString held = FHeld.join(QLatin1Char(' '));
    FHeld.clear();
    Announce(held);
}
