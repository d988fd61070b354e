#include "ui/png.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QFile>
#include <QImage>
#include <QImageReader>

QPixmap DecodePng(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Read here rather than by Qt's reader, which takes its rows a pixel at a
// time through a QIODevice: as long again as the rest of the picture check.
QPixmap DecodePpm(const QByteArray& data)
{
    qsizetype at = 2;
    const auto blank = [&] {
        const bool found = at < data.size() && QChar::isSpace(uchar(data[at]));
        at += found ? 1 : 0;
        return found;
    };
    // A decimal number of at most five digits.
    const auto number = [&](int& value) {
        value = 0;
        const qsizetype first = at;
        while (at < data.size() && at - first < 5 && data[at] >= '0' && data[at] <= '9') {
            value = value * 10 + (data[at] - '0');
            ++at;
        }
        return at > first;
    };
    int width = 0, height = 0, maxValue = 0;
    if (!data.startsWith("P6") || !blank() || !number(width) || !blank() || !number(height) || !blank()
        || !number(maxValue) || maxValue != 255 || width == 0 || height == 0 || !blank()
        || data.size() - at != qsizetype(width) * height * 3)
        return QPixmap();
    const QImage rows(reinterpret_cast<const uchar*>(data.constData() + at), width, height, qsizetype(width) * 3,
        QImage::Format_RGB888);
    // Converted into an image of its own: `rows` only borrows `data`.
    return QPixmap::fromImage(rows.convertToFormat(QImage::Format_RGB32));
}

QPixmap DecodePam(const QByteArray& data)
{
    // The header as drawpictures writes it, the numbers of at most five
    // digits.
    qsizetype at = 0;
    const auto text = [&](const char* expected) {
        const QByteArrayView view(expected);
        if (!QByteArrayView(data).sliced(at).startsWith(view))
            return false;
        at += view.size();
        return true;
    };
    const auto number = [&](int& value) {
        value = 0;
        const qsizetype first = at;
        while (at < data.size() && at - first < 5 && data[at] >= '0' && data[at] <= '9') {
            value = value * 10 + (data[at] - '0');
            ++at;
        }
        return at > first && value > 0;
    };
    int width = 0, height = 0;
    if (!text("P7\nWIDTH ") || !number(width) || !text("\nHEIGHT ") || !number(height)
        || !text("\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
        || data.size() - at != qsizetype(width) * height * 4)
        return QPixmap();
    const QImage rows(reinterpret_cast<const uchar*>(data.constData() + at), width, height, qsizetype(width) * 4,
        QImage::Format_RGBA8888);
    return QPixmap::fromImage(rows.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
