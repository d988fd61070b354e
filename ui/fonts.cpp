#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace {

// Whether this system draws `family` at `pixelHeight`: any size of an
// outline face; of a bitmap face (Windows' "MS Sans Serif" and "MS Serif"),
// the size Windows picks, the largest whose letters are no taller than
// asked, unless even its cell, letters and internal leading together, is
// smaller than asked: then the letters shrink (Wine's "MS Sans Serif" has
// nothing near 24 pixels, and "Rastgele" would be drawn at 20).
bool Draws(const QString& family, int pixelHeight)
{
    if (!QFontDatabase::hasFamily(family))
        return false;
    if (QFontDatabase::isSmoothlyScalable(family))
        return true;
    QFont font(family);
    font.setPixelSize(pixelHeight);
    const QFontInfo drawn(font);
    return drawn.family() == family && drawn.pixelSize() >= pixelHeight;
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
