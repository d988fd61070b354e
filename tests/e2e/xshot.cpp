// Screenshots for the end-to-end checks, read with Qt rather than by
// dumping every pixel as text.
//   xshot grab <window id> <out.png>  the window's client area, from the X server
//   xshot red <png>                   each clearly red pixel, as "x y" lines
//   xshot pixel <png> <x> <y>         that pixel as "r g b"
//   xshot size <png>                  "<width>x<height>"
//   xshot same <a.png> <b.png> [<x> <y> <w> <h>]
//                                     status 0 when both hold the same pixels
//                                     (within that rectangle)
//   xshot find <png> <r> <g> <b>      "x y width height" of the box around
//                                     every pixel of that colour; status 1 if none
// Status 2 on a wrong call, 1 when a picture cannot be read or written.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {

QImage Load(const char* path)
{
    QImage image(QString::fromLocal8Bit(path), "PNG");
    if (image.isNull())
        std::fprintf(stderr, "xshot: cannot read %s\n", path);
    return image.convertToFormat(QImage::Format_RGB32);
}

int Usage()
{
    std::fprintf(stderr,
        "usage: xshot grab <window id> <out.png> | red <png> | pixel <png> <x> <y> | size <png> | "
        "same <a.png> <b.png> [<x> <y> <w> <h>] | find <png> <r> <g> <b>\n");
    return 2;
}

int Grab(const char* window, const char* out)
{
    bool ok = false;
    const WId id = QString::fromLatin1(window).toULongLong(&ok, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!ok || !screen)
        return Usage();
    const QPixmap shot = screen->grabWindow(id);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "xshot: cannot grab window %s\n", window);
        return 1;
    }
    return 0;
}

int Red(const char* path)
{
    const QImage image = Load(path);
    if (image.isNull())
        return 1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 90 && qBlue(line[x]) < 90)
                std::printf("%d %d\n", x, y);
    }
    return 0;
}

int Pixel(const char* path, const char* x, const char* y)
{
    const QImage image = Load(path);
    const QPoint at(QString::fromLatin1(x).toInt(), QString::fromLatin1(y).toInt());
    if (image.isNull() || !image.rect().contains(at))
        return 1;
    const QRgb rgb = image.pixel(at);
    std::printf("%d %d %d\n", qRed(rgb), qGreen(rgb), qBlue(rgb));
    return 0;
}

int Find(const char* path, const char* r, const char* g, const char* b)
{
    const QImage image = Load(path);
    if (image.isNull())
        return 1;
    const QRgb wanted
        = qRgb(QString::fromLatin1(r).toInt(), QString::fromLatin1(g).toInt(), QString::fromLatin1(b).toInt());
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffffU) == (wanted & 0xffffffU))
                box |= QRect(x, y, 1, 1);
    }
    if (box.isNull())
        return 1;
    std::printf("%d %d %d %d\n", box.x(), box.y(), box.width(), box.height());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Only grabbing needs the X server; the rest works on files alone.
    const bool grab = argc > 1 && std::strcmp(argv[1], "grab") == 0;
    if (!grab)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    const char* command = argc > 1 ? argv[1] : "";
    if (grab && argc == 4)
        return Grab(argv[2], argv[3]);
    if (std::strcmp(command, "red") == 0 && argc == 3)
        return Red(argv[2]);
    if (std::strcmp(command, "pixel") == 0 && argc == 5)
        return Pixel(argv[2], argv[3], argv[4]);
    if (std::strcmp(command, "size") == 0 && argc == 3) {
        const QImage image = Load(argv[2]);
        if (image.isNull())
            return 1;
        std::printf("%dx%d\n", image.width(), image.height());
        return 0;
    }
    if (std::strcmp(command, "same") == 0 && (argc == 4 || argc == 8)) {
        QImage a = Load(argv[2]);
        QImage b = Load(argv[3]);
        if (argc == 8) {
            const QRect part(QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt(),
                QString::fromLatin1(argv[6]).toInt(), QString::fromLatin1(argv[7]).toInt());
            a = a.copy(part);
            b = b.copy(part);
        }
        return !a.isNull() && a == b ? 0 : 1;
    }
    if (std::strcmp(command, "find") == 0 && argc == 6)
        return Find(argv[2], argv[3], argv[4], argv[5]);
    return Usage();
}
