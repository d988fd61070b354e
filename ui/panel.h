#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/speedbutton.h"

class TPanel;

// A panel's caption, which the window's panels never draw: what a grid
// holds, in words, for screen readers. It has no window of its own.
class TPanelCaption : public QObject {
    Q_OBJECT

public:
    explicit TPanelCaption(TPanel* panel);

    [[nodiscard]] TPanel* Panel() const;
    [[nodiscard]] const QString& Text() const { return FText; }
    void SetText(const QString& text);
    // The text as a line of `Room()` characters, blanks after the words:
    // a screen reader reviewing the screen reads a line again over the
    // offsets it took when the review began, so the line keeps its length.
    [[nodiscard]] QString Line() const;
    [[nodiscard]] int Room() const { return FRoom; }
    // Makes room for texts up to `room` characters long.
    void SetRoom(int room);

private:
    QString FText;
    int FRoom = 0;
};

// A panel with a raised outer and a lowered inner bevel, each two pixels
// wide. It also hosts windowless speed buttons: it paints them, finds the
// one under the mouse, shows it pressed in while the button is held, and
// clicks it when the mouse is released over it (released elsewhere, the
// press is cancelled). A press whose release may never come (the window
// hidden or left for another while the mouse is held, the mouse grabbed
// away, a new press before the release) is let up without a click. A click
// whose press follows the release of a click on the same button within
// EchoMs is that click's echo, and clicks nothing.
class TPanel : public QWidget {
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent = nullptr);
    ~TPanel() override;

    [[nodiscard]] int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    static constexpr int BevelWidth = 2;
    // Orca 43's flat review clicks a second time, a few pixels on, when it
    // reads the pointer back before its first click moved it: the AT-SPI
    // registry, waiting on Orca for the key's release, holds both clicks
    // and then sends them together, a millisecond or two apart. No hand
    // lets a mouse button up and presses it again this fast.
    static constexpr unsigned EchoMs = 25;

    // The hosted buttons, in the order they were made.
    [[nodiscard]] const std::vector<TSpeedButton*>& Buttons() const { return FButtons; }
    // The button whose bounds hold `point`, or null.
    [[nodiscard]] TSpeedButton* ButtonAt(const QPoint& point) const;
    // Where its buttons keep their rendered faces: its own, or the one it
    // shares with other panels.
    [[nodiscard]] TFaceMemo& FaceMemo() const { return *FFaceMemo; }
    // Keeps its buttons' faces where `other` keeps its own, so that buttons
    // alike on both are rendered once.
    void ShareFaces(const TPanel& other);
    // While held, its buttons' repaints wait; let go, they come as one
    // repaint of the rectangle around every button that changed, which
    // serves better than a growing list of their rectangles when most of
    // them change, and leaves the bevels alone.
    void HoldButtonRepaints(bool hold);

    // The caption, never drawn: what screen readers find first in the panel,
    // before its buttons, and along its top edge.
    [[nodiscard]] TPanelCaption* Caption() const { return FCaption; }
    void SetCaption(const QString& text);

signals:
    // One of its buttons was clicked: what the window listens to, once for
    // all of a grid's buttons rather than once for each.
    void ButtonClicked(TSpeedButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TSpeedButton;
    void AddButton(TSpeedButton* button);
    void RemoveButton(TSpeedButton* button);
    void RepaintButton(const QRect& bounds);
    void TellClicked(TSpeedButton* button);
    // Lets the held button up without clicking it.
    void CancelPress();

    int FTag = 0;
    std::vector<TSpeedButton*> FButtons;
    TSpeedButton* FPressed = nullptr; // the button the mouse went down on
    bool FHoldRepaints = false;
    QRect FHeldRepaint; // around the buttons whose repaints wait
    std::shared_ptr<TFaceMemo> FFaceMemo = std::make_shared<TFaceMemo>();
    bool FEcho = false;               // the press is the last click's echo
    TSpeedButton* FClicked = nullptr; // the button last clicked
    quint64 FClickedAt = 0;           // when its click's release came
    TPanelCaption* FCaption;          // a child object, owned by the panel
};
