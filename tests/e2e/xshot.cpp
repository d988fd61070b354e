// Screenshots for the end-to-end checks, read with Qt rather than by
// dumping every pixel as text.
//   xshot grab <window id> <out.png>  the window's client area, from the X server
//   xshot cells <png>                 each number that shows red on a shot of the
//                                     window (at any scale), as "grid number"
//                                     lines, in order
//   xshot cells <png> <x> <y>         the same of a shot of part of the window at its
//                                     own scale, whose top left is (x, y) of the client area
//   xshot pixel <png> <x> <y>         that pixel as "r g b"
//   xshot size <png>                  "<width>x<height>"
//   xshot same <a.png> <b.png> [<x> <y> <w> <h>]
//                                     status 0 when both hold the same pixels
//                                     (within that rectangle)
//   xshot find <png> <r> <g> <b> [<x> <y> <w> <h>]
//                                     "x y width height" of the box around
//                                     every pixel of that colour (within that
//                                     rectangle); status 1 if none
//   xshot number <grid> <number>      "x y width height" of that number's button
//                                     in the window's client area
//   xshot layout                      the window's shape as "name value" lines:
//                                     width, height, grids, numbers, picks, and
//                                     bare, a point "x y" of the window's own
//                                     background, which only a painted frame shows,
//                                     die, the die's "x y width height", and
//                                     fill, the fill button's
// Positions come from the window's own layout.
// Status 2 on a wrong call, 1 when a picture cannot be read or written.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "ui/layout.h"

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
        "usage: xshot grab <window id> <out.png> | cells <png> [<x> <y>] | pixel <png> <x> <y> | size <png> | "
        "same <a.png> <b.png> [<x> <y> <w> <h>] | find <png> <r> <g> <b> [<x> <y> <w> <h>] | number <grid> <number> | "
        "layout\n");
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

int Cells(const char* path, const QPoint* origin = nullptr)
{
    const QImage image = Load(path);
    if (image.isNull())
        return 1;
    // A shot of a window that the system scaled up (a DPI-unaware one on
    // Windows) is read by the layout's own pixels; a shot of a part (of a
    // window larger than a page's viewport) by where that part lies.
    const QSize layout = origin ? image.size() : Layout::ClientSize;
    const QPoint offset = origin ? *origin : QPoint();
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 90 && qBlue(line[x]) < 90)
                if (const auto cell = Layout::NumberAt(
                        offset + QPoint(x * layout.width() / image.width(), y * layout.height() / image.height())))
                    cells.emplace(cell->Grid, cell->Number);
    }
    for (const auto& [grid, number] : cells)
        std::printf("%d %d\n", grid, number);
    return 0;
}

int Number(const char* grid, const char* number)
{
    bool gridOk = false, numberOk = false;
    const int g = QString::fromLatin1(grid).toInt(&gridOk);
    const int n = QString::fromLatin1(number).toInt(&numberOk);
    if (!gridOk || !numberOk || g < 1 || g > GridCount || n < 1 || n > NumbersPerGrid)
        return Usage();
    const QRect bounds = Layout::NumberRect(g, n);
    std::printf("%d %d %d %d\n", bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return 0;
}

int PrintLayout()
{
    // Between the die and the fill button nothing but the window itself paints.
    const QPoint bare((Layout::RxDice1Rect.right() + Layout::Button1Rect.left()) / 2, Layout::Button1Rect.center().y());
    const QRect die = Layout::RxDice1Rect;
    const QRect fill = Layout::Button1Rect;
    std::printf("width %d\nheight %d\ngrids %d\nnumbers %d\npicks %d\nbare %d %d\ndie %d %d %d %d\n"
                "fill %d %d %d %d\n",
        Layout::ClientSize.width(), Layout::ClientSize.height(), GridCount, NumbersPerGrid, PicksPerGrid, bare.x(),
        bare.y(), die.x(), die.y(), die.width(), die.height(), fill.x(), fill.y(), fill.width(), fill.height());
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

int Find(const char* path, const char* r, const char* g, const char* b, const QRect& part)
{
    QImage image = Load(path);
    if (image.isNull())
        return 1;
    if (!part.isNull())
        image = image.copy(part);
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
    // Qt 6.8 asks the desktop portal on the session bus at start, and with
    // no bus named D-Bus starts one that outlives the check.
    qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
    const QGuiApplication app(argc, argv);
    const char* command = argc > 1 ? argv[1] : "";
    if (grab && argc == 4)
        return Grab(argv[2], argv[3]);
    if (std::strcmp(command, "cells") == 0 && argc == 3)
        return Cells(argv[2]);
    if (std::strcmp(command, "cells") == 0 && argc == 5) {
        const QPoint origin(QString::fromLatin1(argv[3]).toInt(), QString::fromLatin1(argv[4]).toInt());
        return Cells(argv[2], &origin);
    }
    if (std::strcmp(command, "number") == 0 && argc == 4)
        return Number(argv[2], argv[3]);
    if (std::strcmp(command, "layout") == 0 && argc == 2)
        return PrintLayout();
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
    if (std::strcmp(command, "find") == 0 && (argc == 6 || argc == 10)) {
        QRect part;
        if (argc == 10)
            part = QRect(QString::fromLatin1(argv[6]).toInt(), QString::fromLatin1(argv[7]).toInt(),
                QString::fromLatin1(argv[8]).toInt(), QString::fromLatin1(argv[9]).toInt());
        return Find(argv[2], argv[3], argv[4], argv[5], part);
    }
    return Usage();
}
