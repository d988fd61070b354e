#include "ui/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <cmath>

namespace {

// Whether this system draws `family` at `pixelHeight`: any size of an
// outline face, only the sizes it was made in of a bitmap one (Windows'
// "MS Sans Serif" and "MS Serif" are bitmaps, and Wine's lack the large
// sizes; drawn in a smaller one, "Rastgele" would shrink).
bool Draws(const QString& family, int pixelHeight)
{
    if (!QFontDatabase::hasFamily(family))
        return false;
    if (QFontDatabase::isSmoothlyScalable(family))
        return true;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
    for (const int points : QFontDatabase::pointSizes(family))
        if (std::lround(points * dpi / 72) == pixelHeight)
            return true;
    return false;
}

// The first of `families` that this system draws at `pixelHeight`; the
// last when it draws none, leaving the choice of a stand-in to Qt. Asking
// first spares Qt a search for stand-ins of every face that is missing.
QFont Font(const QStringList& families, int pixelHeight)
{
    QString family = families.back();
    for (const QString& candidate : families) {
        if (Draws(candidate, pixelHeight)) {
            family = candidate;
            break;
        }
    }
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    return font;
}

} // namespace

// The design's faces first; then, on Windows, the faces that replace them
// there (and Tahoma, which Wine has), elsewhere the metric-compatible ones.
QFont SansSerifFont(int pixelHeight)
{
    return Font({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
        pixelHeight);
}

QFont SerifFont(int pixelHeight)
{
    return Font({QStringLiteral("MS Serif"), QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("DejaVu Serif")},
        pixelHeight);
}
