#include "ui/bevel.h"

#include "ui/frame3d.h"

#include <QPainter>

TBevel::TBevel(QWidget* parent) : QWidget(parent)
{
}

void TBevel::paintEvent(QPaintEvent*)
{
    // An etched groove: a dark ring with a light one inside it, offset by a
    // pixel so each shows on two sides.
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    QRect outer = rect().adjusted(0, 0, -1, -1);
    Frame3D(painter, outer, dark, dark, 1);
    QRect inner = rect().adjusted(1, 1, 0, 0);
    Frame3D(painter, inner, light, light, 1);
}
