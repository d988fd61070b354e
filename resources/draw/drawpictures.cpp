// Draws the program's pictures: the upright logo, the banner and the six
// faces of the die. Run it from the build (target draw_pictures) and commit
// what it writes; the window checks the logo and the banner against the
// digests of the committed files.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <cstdlib>

namespace {

QFont Face(int pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A lottery ball: a shaded sphere, and where it is large enough to read,
// a white disc with its number.
void Ball(QPainter& p, QPointF centre, qreal radius, QColor colour, int number, bool numbered = true, qreal line = 1)
{
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(180), line));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
    if (!numbered)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius * 0.55, radius * 0.55);
    p.setPen(Qt::black);
    p.setFont(Face(int(radius * 0.75), QFont::Bold));
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter,
        QString::number(number));
}

QImage Logo()
{
    QImage image(55, 210, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 210);
    sky.setColorAt(0, QColor(16, 40, 120));
    sky.setColorAt(1, QColor(40, 110, 200));
    p.fillRect(image.rect(), sky);

    const QColor colours[] = {QColor(220, 40, 40), QColor(250, 190, 20), QColor(40, 170, 70)};
    const int numbers[] = {6, 49, 17};
    for (int i = 0; i < 3; ++i)
        Ball(p, QPointF(27.5, 18 + i * 29), 12.5, colours[i], numbers[i]);

    p.save();
    p.translate(35, 204);
    p.rotate(-90);
    p.setFont(Face(19, QFont::Black));
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QPointF(1, 1), QStringLiteral("VARNIKEL"));
    p.setPen(QColor(255, 230, 120));
    p.drawText(QPointF(0, 0), QStringLiteral("VARNIKEL"));
    p.restore();
    return image;
}

QImage Banner()
{
    QImage image(575, 20, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient band(0, 0, 575, 0);
    band.setColorAt(0, QColor(255, 250, 225));
    band.setColorAt(1, QColor(230, 238, 255));
    p.fillRect(image.rect(), band);
    p.setPen(QColor(20, 40, 110));
    p.setFont(Face(12, QFont::Normal));
    p.drawText(image.rect(), Qt::AlignCenter,
        QStringLiteral("Varnikel v1.0  \u2022  kupon doldurma programı  \u2022  "
                       "görüş ve öneri: destek@varnikel.example"));
    return image;
}

QImage DieFace(int value)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1.5, 1.5, 61, 61);
    QLinearGradient ivory(0, 0, 64, 64);
    ivory.setColorAt(0, QColor(255, 255, 255));
    ivory.setColorAt(1, QColor(215, 212, 200));
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(ivory);
    p.drawRoundedRect(body, 10, 10);

    // Pip places on a 3 x 3 lattice, as on a real die.
    const qreal lo = 16, mid = 32, hi = 48;
    std::vector<QPointF> pips;
    if (value % 2 == 1)
        pips.emplace_back(mid, mid);
    if (value >= 2) {
        pips.emplace_back(lo, hi);
        pips.emplace_back(hi, lo);
    }
    if (value >= 4) {
        pips.emplace_back(lo, lo);
        pips.emplace_back(hi, hi);
    }
    if (value == 6) {
        pips.emplace_back(lo, mid);
        pips.emplace_back(hi, mid);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(value == 1 ? QColor(200, 20, 20) : QColor(20, 20, 20));
    const qreal radius = value == 1 ? 7.5 : 5.5;
    for (const QPointF& pip : pips)
        p.drawEllipse(pip, radius, radius);
    return image;
}

// The application icon: the logo's three balls on its blue, in a rounded
// square; the same picture as icons/varnikel.svg, drawn at `size` pixels.
// Below 48 pixels a number would be a smudge: the balls go plain, each in
// its own colour, and the lines stay one pixel wide.
QImage Icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    const bool numbered = size >= 48;
    const qreal line = numbered ? 1 : 64.0 / size;
    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0, QColor(16, 40, 120));
    sky.setColorAt(1, QColor(40, 110, 200));
    p.setPen(QPen(QColor(10, 25, 80), line));
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(2.5, 2.5, 59, 59), 12, 12);
    Ball(p, QPointF(21, 22), 13, QColor(220, 40, 40), 6, numbered, line);
    Ball(p, QPointF(43, 22), 13, QColor(250, 190, 20), 49, numbered, line);
    Ball(p, QPointF(32, 43), 13, QColor(40, 170, 70), 17, numbered, line);
    return image;
}

// In the format its name ends in: the logo and the banner as PPM, which the
// window shows without decoding, the icons as PNG.
bool Save(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (!image.save(path)) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// As PAM (P7): the die's faces, which have transparent corners, as their
// pixels, which the window shows without decoding.
bool SavePam(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly)
        && file.write(QStringLiteral("P7\nWIDTH %1\nHEIGHT %2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
                   .arg(rgba.width())
                   .arg(rgba.height())
                   .toLatin1())
            > 0;
    for (int y = 0; y < rgba.height() && ok; ++y)
        ok = file.write(reinterpret_cast<const char*>(rgba.constScanLine(y)), 4 * qsizetype(rgba.width()))
            == 4 * qsizetype(rgba.width());
    if (!ok) {
        std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: drawpictures <folder> [icon size...]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = Save(Logo(), dir, QStringLiteral("logo.ppm")) && Save(Banner(), dir, QStringLiteral("banner.ppm"));
    for (int face = 1; face <= 6 && ok; ++face)
        ok = SavePam(DieFace(face), dir, QStringLiteral("die%1.pam").arg(face));
    for (int i = 2; i < argc && ok; ++i) {
        const int size = std::atoi(argv[i]);
        ok = size > 0 && Save(Icon(size), dir, QStringLiteral("icons/varnikel-%1.png").arg(size));
    }
    return ok ? 0 : 1;
}
