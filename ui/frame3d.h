#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// Draws `width` one-pixel rings just inside `rect`, each with its top and
// left edges in `topLeft` and its bottom and right edges in `bottomRight`,
// and shrinks `rect` to what lies inside them: the classic raised (light
// over dark) or lowered (dark over light) edge. Solid fills only, which the
// raster engine draws far faster than lines.
void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight, int width);
