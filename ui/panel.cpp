/*
 * Paints a panel with its windowless buttons and turns mouse events into clicks. A press picks the
 * button under the pointer, moves let it up and down as the pointer leaves and returns, and a
 * release over it ends in the button's Click, unless the press was an echo. Hiding, deactivation
 * or a lost grab go through CancelPress instead. The caption is text alone, its changes told to
 * accessibility clients.
 */
#include "ui/panel.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "ui/frame3d.h"
#include "ui/speedbutton.h"

TPanelCaption::TPanelCaption(TPanel* panel) : QObject(panel)
{
}

TPanel* TPanelCaption::Panel() const
{
    return static_cast<TPanel*>(parent());
}

QString TPanelCaption::Line() const
{
    // Pads but never cuts: with room for 10, a text of 7 characters gains three blanks, while one
    // of 12 stays 12 long.
    return FText.leftJustified(FRoom);
}

void TPanelCaption::SetRoom(int room)
{
    FRoom = room;
}

void TPanelCaption::SetText(const QString& text)
{
    if (text == FText)
        return;
    // Taken before FText changes, since the text event needs the old line as well as the new.
    const QString before = Line();
    FText = text;
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleTextUpdateEvent changed(this, 0, before, Line());
        QAccessible::updateAccessibility(&changed);
    }
}

TPanel::TPanel(QWidget* parent) : QWidget(parent), FCaption(new TPanelCaption(this))
{
    // Qt no longer clears the background, so paintEvent must itself cover every exposed pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::SetCaption(const QString& text)
{
    FCaption->SetText(text);
}

TPanel::~TPanel()
{
    // The buttons go first, while the list they take themselves off is
    // still here.
    qDeleteAll(std::exchange(FButtons, {}));
}

void TPanel::ShareFaces(const TPanel& other)
{
    // Ownership is shared, so the memo lives on if `other` is destroyed first.
    FFaceMemo = other.FFaceMemo;
    for (TSpeedButton* button : FButtons)
        button->ForgetFace();
}

void TPanel::HoldButtonRepaints(bool hold)
{
    FHoldRepaints = hold;
    if (!hold && !FHeldRepaint.isEmpty())
        update(std::exchange(FHeldRepaint, QRect()));
}

void TPanel::RepaintButton(const QRect& bounds)
{
    if (FHoldRepaints)
        FHeldRepaint |= bounds;
    else
        update(bounds);
}

void TPanel::TellClicked(TSpeedButton* button)
{
    emit ButtonClicked(button);
}

void TPanel::AddButton(TSpeedButton* button)
{
    FButtons.push_back(button);
    update(button->BoundsRect());
}

void TPanel::RemoveButton(TSpeedButton* button)
{
    std::erase(FButtons, button);
    // No pointer to a departed button may stay: later mouse events call through FPressed and
    // compare with FClicked, which a new button at the same address would match.
    if (FPressed == button)
        FPressed = nullptr;
    if (FClicked == button)
        FClicked = nullptr;
    update(button->BoundsRect());
}

TSpeedButton* TPanel::ButtonAt(const QPoint& point) const
{
    for (TSpeedButton* button : FButtons)
        if (button->BoundsRect().contains(point))
            return button;
    return nullptr;
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect face = rect().adjusted(2 * BevelWidth, 2 * BevelWidth, -2 * BevelWidth, -2 * BevelWidth);
    // The two bevels fill the outer four pixels, so a repaint wholly inside them, such as one
    // button's, skips the rings.
    if (!face.contains(event->rect())) {
        QRect ring = rect();
        Frame3D(painter, ring, colours.color(QPalette::Light), colours.color(QPalette::Dark), BevelWidth);
        Frame3D(painter, ring, colours.color(QPalette::Dark), colours.color(QPalette::Light), BevelWidth);
    }
    painter.fillRect(face & event->rect(), colours.color(QPalette::Button));
    for (const TSpeedButton* button : FButtons)
        if (event->rect().intersects(button->BoundsRect()))
            button->Paint(painter, colours);
}

void TPanel::CancelPress()
{
    FEcho = false;
    if (TSpeedButton* button = std::exchange(FPressed, nullptr))
        button->SetHeld(false);
}

void TPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press still held here lost its release somewhere.
    CancelPress();
    FPressed = ButtonAt(event->position().toPoint());
    if (!FPressed)
        return;
    // The order is checked first because the timestamps are unsigned and an earlier press would
    // wrap round. After a release at 1000, a press at 1024 is an echo, one at 1025 is not.
    FEcho = FPressed == FClicked && event->timestamp() >= FClickedAt && event->timestamp() - FClickedAt < EchoMs;
    FPressed->SetHeld(true);
}

void TPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (FPressed)
        FPressed->SetHeld(FPressed->BoundsRect().contains(event->position().toPoint()));
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FPressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    TSpeedButton* button = FPressed;
    FPressed = nullptr;
    const bool over = button->BoundsRect().contains(event->position().toPoint());
    button->SetHeld(false);
    // An echo returns before FClickedAt is set, so further presses are still timed from the last
    // real click.
    if (!over || std::exchange(FEcho, false))
        return;
    // Recorded before Click, so that if the click removes the button, RemoveButton still clears
    // it.
    FClicked = button;
    FClickedAt = event->timestamp();
    button->Click();
}

void TPanel::hideEvent(QHideEvent* event)
{
    CancelPress();
    QWidget::hideEvent(event);
}

bool TPanel::event(QEvent* event)
{
    // Another window made active, or the mouse grabbed away: the release
    // goes elsewhere.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::UngrabMouse)
        CancelPress();
    return QWidget::event(event);
}
