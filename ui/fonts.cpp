#include "ui/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QStringList>

namespace {

// QFontDatabase::hasFamily, answered once per family for the process: each
// call first resolves the name as an alias, which runs fontconfig's whole
// substitution, and the window asks after the same few faces for each of
// its fonts. A face the system lists under that very name is there without
// it. Forgotten whenever the program adds a face of its own.
class TFamilies {
public:
    bool Has(const QString& family)
    {
        const auto known = FHas.constFind(family);
        if (known != FHas.cend())
            return *known;
        if (FListed.isEmpty())
            FListed = QFontDatabase::families();
        const bool has = FListed.contains(family, Qt::CaseInsensitive) || QFontDatabase::hasFamily(family);
        FHas.insert(family, has);
        return has;
    }
    void Forget()
    {
        FHas.clear();
        FListed.clear();
    }

private:
    QHash<QString, bool> FHas;
    QStringList FListed;
};

TFamilies& Families()
{
    static TFamilies families;
    return families;
}

// Whether this system draws `family` at `pixelHeight`. An outline face
// draws any size. A bitmap face (Windows' "MS Sans Serif" and "MS Serif")
// draws the largest size whose letters are no taller than asked, so it
// fails where even that size's whole cell is smaller: Wine's "MS Sans
// Serif" would draw "Rastgele" at 20 pixels, not 24.
bool Draws(const QString& family, int pixelHeight)
{
    if (!Families().Has(family))
        return false;
    if (QFontDatabase::isSmoothlyScalable(family))
        return true;
    QFont font(family);
    font.setPixelSize(pixelHeight);
    const QFontInfo drawn(font);
    return drawn.family() == family && drawn.pixelSize() >= pixelHeight;
}

// The first of `families` that this system draws at `pixelHeight`. Where
// it draws none of them (it has no faces at all, say), the face built into
// the program at `builtIn` is made known to Qt, which then draws it under
// its name in `families`; where the program carries none (Windows, which
// always has faces of its own), the last, leaving the choice of a
// stand-in to Qt. Asking first spares Qt a search for stand-ins of every
// face that is missing.
QFont Font(const QStringList& families, const QString& builtIn, int pixelHeight)
{
    auto firstDrawn = [&] {
        for (const QString& candidate : families)
            if (Draws(candidate, pixelHeight))
                return candidate;
        return QString();
    };
    QString family = firstDrawn();
    if (family.isEmpty() && QFile::exists(builtIn) && QFontDatabase::addApplicationFont(builtIn) >= 0) {
        Families().Forget();
        family = firstDrawn();
    }
    if (family.isEmpty())
        family = families.back();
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
        QStringLiteral(":/faces/DejaVuSans.ttf"), pixelHeight);
}

QFont SerifFont(int pixelHeight)
{
    return Font({QStringLiteral("MS Serif"), QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("DejaVu Serif")},
        QStringLiteral(":/faces/DejaVuSerif.ttf"), pixelHeight);
}
