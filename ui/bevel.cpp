#include "ui/bevel.h"

#include <QPainter>
#include <qdrawutil.h>

TBevel::TBevel(QWidget* parent)
    : QWidget(parent)
{
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), true, 1, 0);
}
