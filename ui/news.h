#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// What the last click or fill did, told to screen readers whatever holds the
// focus. Screen readers speak changes of the focused control only, and the
// focus stays on "Rastgele" while the number buttons are clicked; what they
// do speak at once, wherever it comes from, is a notification appearing.
// Never shown: nothing of it is seen on the screen.
class TNews : public QWidget {
    Q_OBJECT

public:
    // How long a click's news waits for the next click: longer than a
    // player leaves between quick clicks.
    static constexpr int QuietMs = 1200;

    explicit TNews(QWidget* parent);

    // The notification as it was last announced.
    [[nodiscard]] const QString& Latest() const { return FLatest; }
    // Whether news waits to be announced.
    [[nodiscard]] bool Holding() const { return !FHeld.isEmpty(); }
    // Says `news` in Told at once, for what a system's screen readers need
    // told besides; and, while a screen reader listens, announces it as a
    // notification that appears once no news has come for QuietMs, with
    // every news held before it.
    void Hold(const QString& news);
    // As Hold, announcing at once.
    void Tell(const QString& news);

signals:
    void Told(const QString& news);

private:
    void Announce();

    QString FLatest;
    QStringList FHeld;
    QTimer FQuiet;
};
