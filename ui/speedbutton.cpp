#include "ui/speedbutton.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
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

QPixmap RenderFace(const TSpeedButton& button, const QPalette& palette, TCaptionMemo& memo)
{
    const QSize size = button.BoundsRect().size();
    QPixmap face(size);
    face.fill(palette.color(QPalette::Button));
    QPainter painter(&face);
    qDrawWinButton(&painter, QRect(QPoint(0, 0), size), palette, button.LooksPressed());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(button.Font());
    painter.setPen(button.CaptionColor());
    DrawCaption(painter, button.Caption(), size, button.LooksPressed(),
        memo.DigitScale(button.Font(), size.width() - 2 * BevelWidth));
    return face;
}

} // namespace

// A stand-in face for a missing one is often wider than the original, and
// narrowing the drawing costs no second load of the face.
qreal TCaptionMemo::DigitScale(const QFont& font, int faceWidth)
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

const QString& TCaptionMemo::FontKey(const QFont& font)
{
    if (FKey.isEmpty() || !(font == FKeyFont)) {
        FKeyFont = font;
        FKey = font.key();
    }
    return FKey;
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
}

void TSpeedButton::Repaint()
{
    Panel()->update(FBounds);
}

void TSpeedButton::ForgetFace()
{
    FFace = QPixmap();
    FFaceKey.clear();
}

void TSpeedButton::Paint(QPainter& painter) const
{
    TPanel* panel = Panel();
    const QPalette& palette = panel->palette();
    const TLook look{LooksPressed(), FCaptionColor.rgba(), palette.color(QPalette::Button).rgba()};
    if (FFace.isNull() || look != FFaceLook) {
        // Buttons with the same caption and look share one rendered face.
        if (FFaceKey.isEmpty())
            FFaceKey = QStringLiteral("TSpeedButton|") + QString::number(FBounds.width()) + u'x'
                + QString::number(FBounds.height()) + u'|' + panel->CaptionMemo().FontKey(FFont) + u'|' + FCaption
                + u'|';
        const QString key = FFaceKey + (look.Pressed ? u'v' : u'^') + QString::number(look.Caption, 16) + u'|'
            + QString::number(look.Face, 16);
        if (!QPixmapCache::find(key, &FFace)) {
            FFace = RenderFace(*this, palette, panel->CaptionMemo());
            QPixmapCache::insert(key, FFace);
        }
        FFaceLook = look;
    }
    painter.drawPixmap(FBounds.topLeft(), FFace);
}
