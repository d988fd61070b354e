#include "ui/png.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace {

QPixmap Decode(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap DecodePng(const QByteArray& data)
{
    return Decode(data, "png");
}

QPixmap DecodePpm(const QByteArray& data)
{
    return Decode(data, "ppm");
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
