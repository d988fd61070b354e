#include "ui/fonts.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace {

QFont Font(const QStringList& families, int pixelHeight)
{
    QFont font;
    font.setFamilies(families);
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
    return Font({QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")},
        pixelHeight);
}

QFont FitTwoDigits(QFont font, int width)
{
    constexpr int narrowest = 75;
    for (int stretch = QFont::Unstretched; stretch >= narrowest; stretch -= 5) {
        font.setStretch(stretch);
        const QFontMetrics metrics(font);
        // The widest pair's ink: two of the widest advances, plus whatever
        // a digit's ink reaches past its advance on either side.
        int widest = 0, overLeft = 0, overRight = 0;
        for (char digit = '0'; digit <= '9'; ++digit) {
            const QChar c(digit);
            const int advance = metrics.horizontalAdvance(c);
            const QRect ink = metrics.boundingRect(c);
            widest = std::max(widest, advance);
            overLeft = std::max(overLeft, -ink.left());
            overRight = std::max(overRight, ink.right() + 1 - advance);
        }
        if (2 * widest + overLeft + overRight <= width)
            break;
    }
    return font;
}
