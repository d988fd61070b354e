/*
 * Reads files or resources into memory and decodes PNG bytes into pixmaps, reporting failure
 * through an empty or null result.
 */
#include "ui/png.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

QPixmap DecodePng(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
