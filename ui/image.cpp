/*
 * Keeps a pixmap and schedules a repaint when it is replaced.
 */
#include "ui/image.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
}

void TImage::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A null pixmap, as before the first SetPicture, draws nothing.
    painter.drawPixmap(0, 0, FPicture);
}
