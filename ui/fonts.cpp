#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// The first of `families` that this system has; the last when it has none,
// leaving the choice of a stand-in to Qt. Asking first spares Qt a search
// for stand-ins of every face that is missing.
QFont Font(const QStringList& families, int pixelHeight)
{
    QString family = families.back();
    for (const QString& candidate : families) {
        if (QFontDatabase::hasFamily(candidate)) {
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
