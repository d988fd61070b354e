// Writes a copy of a picture with one pixel changed, for the test that the
// program refuses to start with a damaged picture.

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tamperpicture <in> <out>\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull())
        return 1;
    const QPoint middle(image.width() / 2, image.height() / 2);
    image.setPixel(middle, image.pixel(middle) ^ 0x00ffffffU);
    // In the format the output's name ends in.
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
