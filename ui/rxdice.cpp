#include "ui/rxdice.h"

#include <QAccessible>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <utility>

#include "ui/png.h"

TRxDice::TRxDice(QWidget* parent) : QWidget(parent), FSource(std::make_unique<TDefaultRandomSource>())
{
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, &TRxDice::Tick);
}

void TRxDice::SetValue(int value)
{
    if (value < 1 || value > 6 || value == FValue)
        return;
    // Its name says the face it shows, and so does its text where it has
    // one, which a screen reader reviewing the screen reads anew.
    const bool told = QAccessible::isActive();
    QAccessibleInterface* accessible = told ? QAccessible::queryAccessibleInterface(this) : nullptr;
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    const QString before = text ? text->text(0, text->characterCount()) : QString();
    FValue = value;
    const QString after = text ? text->text(0, text->characterCount()) : QString();
    if (told) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    update();
    emit Change(FValue);
    // The text's change is told after what the new face set off, a fill's
    // news: Orca 43 drops a news that comes while a hundred events wait,
    // as after a fill they nearly do, and its review reads the text when
    // it says the line, needing no event before then.
    if (text) {
        QAccessibleTextUpdateEvent changed(this, 0, before, after);
        QAccessible::updateAccessibility(&changed);
    }
}

void TRxDice::SetRotate(bool rotate)
{
    FRotate = rotate;
    // A timer still running from an earlier roll keeps its pending tick instead of starting the
    // interval over.
    if (FRotate && !FTimer.isActive())
        FTimer.start();
}

void TRxDice::SetShowFocus(bool show)
{
    FShowFocus = show;
    update();
}

void TRxDice::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    if (FAutoSize)
        setFixedSize(sizeHint());
}

void TRxDice::SetInterval(int milliseconds)
{
    FTimer.setInterval(std::max(milliseconds, 1));
}

QSize TRxDice::sizeHint() const
{
    return {FaceSize + 2 * Margin, FaceSize + 2 * Margin};
}

// From face 6, draws 0 to 4 give faces 1 to 5: a draw of 4 makes 10 % 6 + 1 = 5.
void TRxDice::Tick()
{
    // One of the five other faces, each equally likely.
    SetValue((FValue - 1 + 1 + FSource->Draw(5)) % 6 + 1);
    // Read after SetValue, so a slot on Change that switches Rotate off stops the die at this very
    // face.
    if (!FRotate)
        FTimer.stop();
}

void TRxDice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A face is loaded when first shown: most runs never need them all.
    QPixmap& face = FFaces[FValue - 1];
    if (face.isNull())
        face = DecodePam(ReadFile(QStringLiteral(":/pictures/die%1.pam").arg(FValue)));
    painter.drawPixmap(Margin, Margin, face);
    if (FShowFocus && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
