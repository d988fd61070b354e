#pragma once

#include <QPixmap>
#include <QWidget>

// A picture shown at its natural size in the widget's top left corner.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    [[nodiscard]] const QPixmap& Picture() const { return FPicture; }
    void SetPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap FPicture;
};
