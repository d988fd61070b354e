#include "ui/speedbutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>
#include <qdrawutil.h>

#include "ui/panel.h"

namespace {

// Lays the caption out centred as a whole, trailing blanks included, then
// moves it just far enough for the ink of its visible part to lie on the
// face between the bevels: a wide caption in a narrow button keeps all its
// digits and gives up only blank space.
QPoint CaptionOrigin(const QFontMetrics& metrics, const QString& caption, const QSize& size, bool pressed)
{
    constexpr int bevel = 2;
    QString visible = caption;
    while (visible.endsWith(u' '))
        visible.chop(1);
    int x = (size.width() - metrics.horizontalAdvance(caption)) / 2;
    if (!visible.isEmpty()) {
        const QRect ink = metrics.boundingRect(visible);
        x = std::min(x, size.width() - bevel - 1 - ink.right());
        x = std::max(x, bevel - ink.left());
    }
    const int y = (size.height() - metrics.height()) / 2 + metrics.ascent();
    const int shift = pressed ? 1 : 0;
    return {x + shift, y + shift};
}

QPixmap RenderFace(const TSpeedButton& button, const QPalette& palette)
{
    const QSize size = button.BoundsRect().size();
    QPixmap face(size);
    face.fill(palette.color(QPalette::Button));
    QPainter painter(&face);
    qDrawWinButton(&painter, QRect(QPoint(0, 0), size), palette, button.LooksPressed());
    painter.setFont(button.Font());
    painter.setPen(button.CaptionColor());
    const QFontMetrics metrics(button.Font());
    painter.drawText(CaptionOrigin(metrics, button.Caption(), size, button.LooksPressed()), button.Caption());
    return face;
}

} // namespace

TSpeedButton::TSpeedButton(TPanel* panel, const QRect& bounds)
    : QObject(panel), FBounds(bounds)
{
    panel->AddButton(this);
    UpdateFaceKey();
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
    UpdateFaceKey();
    Repaint();
}

void TSpeedButton::SetFont(const QFont& font)
{
    FFont = font;
    UpdateFaceKey();
    Repaint();
}

void TSpeedButton::SetCaptionColor(const QColor& color)
{
    if (color == FCaptionColor)
        return;
    FCaptionColor = color;
    Repaint();
}

void TSpeedButton::SetDown(bool down)
{
    if (down == FDown)
        return;
    const bool looked = LooksPressed();
    FDown = down;
    if (LooksPressed() != looked)
        Repaint();
}

void TSpeedButton::SetHeld(bool held)
{
    if (held == FHeld)
        return;
    const bool looked = LooksPressed();
    FHeld = held;
    if (LooksPressed() != looked)
        Repaint();
}

void TSpeedButton::Click()
{
    emit clicked();
}

void TSpeedButton::Repaint()
{
    Panel()->update(FBounds);
}

void TSpeedButton::UpdateFaceKey()
{
    FFace = QPixmap();
    FFaceKey = QStringLiteral("TSpeedButton|%1x%2|%3|%4|")
                   .arg(FBounds.width())
                   .arg(FBounds.height())
                   .arg(FFont.key(), FCaption);
}

void TSpeedButton::Paint(QPainter& painter) const
{
    const QPalette& palette = Panel()->palette();
    const TLook look{LooksPressed(), FCaptionColor.rgba(), palette.color(QPalette::Button).rgba()};
    if (FFace.isNull() || look != FFaceLook) {
        // Buttons with the same caption and look share one rendered face.
        const QString key = FFaceKey + (look.Pressed ? u'v' : u'^') + QString::number(look.Caption, 16)
            + u'|' + QString::number(look.Face, 16);
        if (!QPixmapCache::find(key, &FFace)) {
            FFace = RenderFace(*this, palette);
            QPixmapCache::insert(key, FFace);
        }
        FFaceLook = look;
    }
    painter.drawPixmap(FBounds.topLeft(), FFace);
}
