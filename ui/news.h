#pragma once

#include <QString>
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

    [[nodiscard]] const QString& Latest() const { return FLatest; }
    // Makes `news` the latest and, while a screen reader listens, announces
    // it as a notification that appears; then says it in Told, for what a
    // system's screen readers need told besides.
    void Tell(const QString& news);

signals:
    void Told(const QString& news);

private:
    QString FLatest;
};
