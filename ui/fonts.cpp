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

QFont SansSerifFont(int pixelHeight)
{
    return Font({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")},
        pixelHeight);
}

QFont SerifFont(int pixelHeight)
{
    return Font(
        {QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}, pixelHeight);
}
