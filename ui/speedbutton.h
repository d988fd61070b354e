#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class TPanel;

// What buttons that look alike share, kept for as long as their panels:
// each face rendered once for all buttons of the same caption, size, font
// and look, on a bare bevel rendered once for each size and look, and
// found by those values alone. Faces of one size are rendered on one
// picture and copied out: a picture painted on keeps its paint engine for
// as long as it lives, which cost more set-up, and memory, than a face.
class TFaceMemo {
public:
    // What a face shows beside its caption, its size and its font.
    struct TLook {
        bool Pressed = false;
        QRgb Caption = 0;
        QRgb Face = 0;
        bool operator==(const TLook&) const = default;
    };
    // The faces of one caption in one size and font, in each look rendered
    // so far.
    struct TFaces {
        std::vector<std::pair<TLook, QPixmap>> Looks;
    };

    // Where the faces of `caption` at `size` in `font` are kept; the same
    // place for as long as the memo lives.
    TFaces& Faces(const QString& caption, const QSize& size, const QFont& font);
    // A face of `size` with nothing on it but its bevel, raised or pressed in.
    const QPixmap& Bevel(const QSize& size, bool pressed, const QPalette& palette);
    // The picture of `size` that faces of that size are rendered on, then
    // copied from.
    QPixmap& Scratch(const QSize& size);
    // How much narrower than `font` a caption is drawn so that any two
    // digits fit side by side on a face `faceWidth` pixels wide: 1 where
    // they already do.
    qreal DigitScale(const QFont& font, int faceWidth);

private:
    struct TFacesKey {
        QString Caption;
        QSize Size;
        std::size_t Font = 0; // its place in FFonts
        bool operator==(const TFacesKey&) const = default;
    };
    struct TFacesKeyHash {
        std::size_t operator()(const TFacesKey& key) const
        {
            return qHashMulti(0, key.Caption, key.Size.width(), key.Size.height(), key.Font);
        }
    };
    struct TBevel {
        QSize Size;
        bool Pressed = false;
        QRgb Face = 0;
        QPixmap Picture;
    };

    std::vector<QFont> FFonts;
    std::unordered_map<TFacesKey, TFaces, TFacesKeyHash> FFaces;
    std::vector<TBevel> FBevels;
    std::vector<QPixmap> FScratches;
    QFont FScaleFont;
    int FScaleWidth = -1;
    qreal FScale = 1;
};

// A button that can be held pressed in and whose caption colour can be set.
// It has no window of its own: its panel paints it and hands it the mouse,
// which keeps hundreds of them as cheap as one widget. Each look (raised or
// pressed in, in a caption colour) is rendered once and reused, by every
// button of its panel's face memo.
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

    // Emits clicked(), and its panel's ButtonClicked(), as a release of the
    // mouse over the button does.
    void Click();

    // Paints the button at its bounds in its panel's `palette`; the panel
    // calls this.
    void Paint(QPainter& painter, const QPalette& palette) const;

signals:
    void clicked();

private:
    friend class TPanel;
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
    // Where the faces of this caption, size and font are kept, found when
    // first painted; and the face painted last, so that an unchanged button
    // repaints without a lookup.
    mutable TFaceMemo::TFaces* FFaces = nullptr;
    mutable QPixmap FFace;
    mutable TFaceMemo::TLook FFaceLook;
};
