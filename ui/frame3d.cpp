/*
 * Draws bevel rings from the outside in, shrinking the caller's rectangle so that a further call
 * nests inside.
 */
#include "ui/frame3d.h"

#include <QPainter>

void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width)
{
    // A side of one pixel ends it: 10 by 3 at width 2 gets one ring, leaving 8 by 1.
    for (int ring = 0; ring < width && rect.width() > 1 && rect.height() > 1; ++ring) {
        const int left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
        painter.fillRect(left, top, rect.width() - 1, 1, topLeft);
        painter.fillRect(left, top + 1, 1, rect.height() - 2, topLeft);
        painter.fillRect(left + 1, bottom, rect.width() - 1, 1, bottomRight);
        painter.fillRect(right, top, 1, rect.height() - 1, bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
}
