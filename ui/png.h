#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

// The picture that `data` holds as PNG; a null pixmap when it holds none.
// Read by Qt's own PNG reader alone: letting it guess the format would
// first load every image plugin installed, to ask each whether it knows
// the data, and that is most of what a first picture costs at start-up.
[[nodiscard]] QPixmap DecodePng(const QByteArray& data);
// The same for a binary PPM (P6) of 8-bit samples and no comments, as
// drawpictures writes it: its pixels as they are, which the window shows at
// start-up at a fraction of a PNG's cost to decode.
[[nodiscard]] QPixmap DecodePpm(const QByteArray& data);
// The same for a PAM (P7) of 8-bit red, green, blue and alpha, as
// drawpictures writes the die's faces: PNG's inflating took more than the
// rest of the die's first paint.
[[nodiscard]] QPixmap DecodePam(const QByteArray& data);

// The bytes of the file or resource at `path`; empty when there is none.
[[nodiscard]] QByteArray ReadFile(const QString& path);
