#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;
class TPanel;

// What the buttons of one panel work out from the font they share, kept
// for as long as the panel: measuring every face's font anew would cost
// more than drawing it.
class TCaptionMemo {
public:
    // How much narrower than `font` a caption is drawn so that any two
    // digits fit side by side on a face `faceWidth` pixels wide: 1 where
    // they already do.
    qreal DigitScale(const QFont& font, int faceWidth);
    // QFont::key(), which spells out every attribute of the font.
    const QString& FontKey(const QFont& font);

private:
    QFont FScaleFont;
    int FScaleWidth = -1;
    qreal FScale = 1;
    QFont FKeyFont;
    QString FKey;
};

// A button that can be held pressed in and whose caption colour can be set.
// It has no window of its own: its panel paints it and hands it the mouse,
// which keeps hundreds of them as cheap as one widget. Each look (raised or
// pressed in, in a caption colour) is rendered once and reused.
class TSpeedButton : public QObject {
    Q_OBJECT

public:
    // Becomes one of `panel`'s buttons, at `bounds` in the panel's coordinates.
    TSpeedButton(TPanel* panel, const QRect& bounds);
    ~TSpeedButton() override;

    [[nodiscard]] int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    [[nodiscard]] const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);

    [[nodiscard]] const QFont& Font() const { return FFont; }
    void SetFont(const QFont& font);

    [[nodiscard]] QColor CaptionColor() const { return FCaptionColor; }
    void SetCaptionColor(const QColor& color);

    // Held pressed in, independent of the mouse.
    [[nodiscard]] bool Down() const { return FDown; }
    void SetDown(bool down);

    // Pressed in for the moment because the mouse is held on it.
    [[nodiscard]] bool Held() const { return FHeld; }
    void SetHeld(bool held);

    // Shown pressed in, whether held by the program or by the mouse.
    [[nodiscard]] bool LooksPressed() const { return FDown || FHeld; }

    [[nodiscard]] const QRect& BoundsRect() const { return FBounds; }
    [[nodiscard]] TPanel* Panel() const;

    // Emits clicked(), as a release of the mouse over the button does.
    void Click();

    // Paints the button at its bounds; the panel calls this.
    void Paint(QPainter& painter) const;

signals:
    void clicked();

private:
    void Repaint();
    // Sets FDown or FHeld, repainting only when the look changes with it.
    void SetPressedFlag(bool& flag, bool value);
    void ForgetFace();

    int FTag = 0;
    QString FCaption;
    QFont FFont;
    QColor FCaptionColor = Qt::black;
    bool FDown = false;
    bool FHeld = false;
    QRect FBounds;
    mutable QString FFaceKey; // what tells this button's looks apart from other buttons', made when first painted

    // The face painted last, kept so that an unchanged button repaints
    // without a lookup.
    struct TLook {
        bool Pressed = false;
        QRgb Caption = 0;
        QRgb Face = 0;
        bool operator==(const TLook&) const = default;
    };
    mutable QPixmap FFace;
    mutable TLook FFaceLook;
};
