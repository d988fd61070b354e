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
    explicit TNews(QWidget* parent);

    // The notification as it was last announced.
    [[nodiscard]] const QString& Latest() const { return FLatest; }
    // Whether the last announcement is presumed still being spoken (and
    // what is told meanwhile held).
    [[nodiscard]] bool Announcing() const { return FSpeaking.isActive(); }
    // Says `news` in Told at once, for what a system's screen readers need
    // told besides. While a screen reader listens, announces it as a
    // notification that appears: at once, or, while an earlier one is
    // still being spoken, together with every news held since, once that
    // one is out. A screen reader that cuts a notification short when the
    // next appears would otherwise lose each outcome but the last.
    void Tell(const QString& news);
    // About how long a screen reader at its usual rate takes to say `news`
    // as a notification, its role's name first.
    [[nodiscard]] static int SpeakingMs(const QString& news);

signals:
    void Told(const QString& news);

private:
    void Announce(const QString& news);
    void AnnounceHeld();

    QString FLatest;
    QStringList FHeld; // told while the last announcement was being spoken
    QTimer FSpeaking;  // runs while the last announcement is presumed spoken
};
