#include "ui/speedbutton.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <qdrawutil.h>

#include "ui/panel.h"

namespace {

constexpr int BevelWidth = 2;

// Draws the caption centred as a whole, trailing blanks included, then moved
// just far enough for the ink of its visible part to lie on the face: a
// wide caption in a narrow button keeps all its digits and gives up only
// blank space.
void DrawCaption(QPainter& painter, const QString& caption, const QSize& size, bool pressed, qreal scale)
{
    const QFontMetrics metrics(painter.font());
    QString visible = caption;
    while (visible.endsWith(u' '))
        visible.chop(1);
    qreal x = (size.width() - metrics.horizontalAdvance(caption) * scale) / 2;
    if (!visible.isEmpty()) {
        const QRect ink = metrics.boundingRect(visible);
        x = std::min(x, size.width() - BevelWidth - (ink.right() + 1) * scale);
        x = std::max(x, BevelWidth - ink.left() * scale);
    }
    const int y = (size.height() - metrics.height()) / 2 + metrics.ascent();
    const int shift = pressed ? 1 : 0;
    painter.translate(x + shift, y + shift);
    painter.scale(scale, 1);
    painter.drawText(0, 0, caption);
}

QPixmap RenderFace(const TSpeedButton& button, const QPalette& palette, TFaceMemo& memo)
{
    const QSize size = button.BoundsRect().size();
    const QPixmap& bevel = memo.Bevel(size, button.LooksPressed(), palette);
    QPixmap& scratch = memo.Scratch(size);
    {
        QPainter painter(&scratch);
        painter.drawPixmap(0, 0, bevel);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(button.Font());
        painter.setPen(button.CaptionColor());
        DrawCaption(painter, button.Caption(), size, button.LooksPressed(),
            memo.DigitScale(button.Font(), size.width() - 2 * BevelWidth));
    }
    // A copy, without the scratch picture's paint engine.
    return scratch.copy();
}

} // namespace

TFaceMemo::TFaces& TFaceMemo::Faces(const QString& caption, const QSize& size, const QFont& font)
{
    // A window's buttons share one font or two.
    auto known = std::find(FFonts.begin(), FFonts.end(), font);
    if (known == FFonts.end())
        known = FFonts.insert(FFonts.end(), font);
    return FFaces[TFacesKey{caption, size, std::size_t(known - FFonts.begin())}];
}

const QPixmap& TFaceMemo::Bevel(const QSize& size, bool pressed, const QPalette& palette)
{
    const QRgb face = palette.color(QPalette::Button).rgba();
    for (const TBevel& bevel : FBevels)
        if (bevel.Size == size && bevel.Pressed == pressed && bevel.Face == face)
            return bevel.Picture;
    QPixmap picture(size);
    picture.fill(palette.color(QPalette::Button));
    {
        QPainter painter(&picture);
        qDrawWinButton(&painter, QRect(QPoint(0, 0), size), palette, pressed);
    }
    FBevels.push_back({size, pressed, face, picture});
    return FBevels.back().Picture;
}

QPixmap& TFaceMemo::Scratch(const QSize& size)
{
    for (QPixmap& scratch : FScratches)
        if (scratch.size() == size)
            return scratch;
    QPixmap& scratch = FScratches.emplace_back(size);
    // Opaque, as a face is: a face's bevel covers it whole.
    scratch.fill(Qt::black);
    return scratch;
}

// A stand-in face for a missing one is often wider than the original, and
// narrowing the drawing costs no second load of the face.
qreal TFaceMemo::DigitScale(const QFont& font, int faceWidth)
{
    if (faceWidth == FScaleWidth && font == FScaleFont)
        return FScale;
    const QFontMetrics metrics(font);
    // The widest pair's ink: two of the widest advances, plus whatever a
    // digit's ink reaches past its advance on either side.
    int widest = 0, overLeft = 0, overRight = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const QChar c(digit);
        const int advance = metrics.horizontalAdvance(c);
        const QRect ink = metrics.boundingRect(c);
        widest = std::max(widest, advance);
        overLeft = std::max(overLeft, -ink.left());
        overRight = std::max(overRight, ink.right() + 1 - advance);
    }
    const int needed = 2 * widest + overLeft + overRight;
    FScaleFont = font;
    FScaleWidth = faceWidth;
    FScale = needed > faceWidth ? qreal(faceWidth) / needed : 1.0;
    return FScale;
}

TSpeedButton::TSpeedButton(TPanel* panel, const QRect& bounds) : QObject(panel), FBounds(bounds)
{
    panel->AddButton(this);
}

TSpeedButton::~TSpeedButton()
{
    Panel()->RemoveButton(this);
}

TPanel* TSpeedButton::Panel() const
{
    return static_cast<TPanel*>(parent());
}

void TSpeedButton::SetCaption(const QString& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    ForgetFace();
    Repaint();
}

void TSpeedButton::SetFont(const QFont& font)
{
    FFont = font;
    ForgetFace();
    Repaint();
}

void TSpeedButton::SetCaptionColor(const QColor& color)
{
    if (color == FCaptionColor)
        return;
    FCaptionColor = color;
    Repaint();
}

void TSpeedButton::SetPressedFlag(bool& flag, bool value)
{
    const bool looked = LooksPressed();
    flag = value;
    if (LooksPressed() != looked)
        Repaint();
}

void TSpeedButton::SetDown(bool down)
{
    if (down == FDown)
        return;
    SetPressedFlag(FDown, down);
    // As a checkable button tells of its own change.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TSpeedButton::SetHeld(bool held)
{
    if (held != FHeld)
        SetPressedFlag(FHeld, held);
}

void TSpeedButton::Click()
{
    emit clicked();
    Panel()->TellClicked(this);
}

void TSpeedButton::Repaint()
{
    Panel()->RepaintButton(FBounds);
}

void TSpeedButton::ForgetFace()
{
    FFaces = nullptr;
    FFace = QPixmap();
}

void TSpeedButton::Paint(QPainter& painter, const QPalette& palette) const
{
    TPanel* panel = Panel();
    const TFaceMemo::TLook look{LooksPressed(), FCaptionColor.rgba(), palette.color(QPalette::Button).rgba()};
    if (FFace.isNull() || look != FFaceLook) {
        TFaceMemo& memo = panel->FaceMemo();
        if (!FFaces)
            FFaces = &memo.Faces(FCaption, FBounds.size(), FFont);
        auto& looks = FFaces->Looks;
        auto found = std::find_if(looks.begin(), looks.end(), [&](const auto& face) { return face.first == look; });
        if (found == looks.end())
            found = looks.insert(looks.end(), {look, RenderFace(*this, palette, memo)});
        FFace = found->second;
        FFaceLook = look;
    }
    painter.drawPixmap(FBounds.topLeft(), FFace);
}
