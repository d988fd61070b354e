/*
 * Describes the program's own controls to screen readers through Qt's accessibility layer. Qt
 * calls Factory with an object's class name and gets back an interface that reads the control's
 * state afresh at each question, so no text or state is stored here. Speed buttons are not
 * widgets, so their panel lists them as children and they name the panel as parent; the two sides
 * must agree. The Notify functions only announce that something changed, and the reader then asks
 * the interface, so the control must hold its new value before they are called.
 */
#include "ui/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include "ui/form1.h"
#include "ui/image.h"
#include "ui/news.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

// One windowless button, seen through its panel.
class TSpeedButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TSpeedButtonAccessible(TSpeedButton* button) : FButton(button) {}

    // FButton turns null by itself when the button is destroyed, while Qt or a screen reader may
    // still hold this interface. That is why the methods that use the button test it first.
    bool isValid() const override { return !FButton.isNull(); }
    QObject* object() const override { return FButton; }
    // The button has no window of its own, so its panel's top-level one stands in. The handle is
    // null until that window has been created natively.
    QWindow* window() const override
    {
        const QWidget* top = FButton ? FButton->Panel()->window() : nullptr;
        return top ? top->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return FButton ? QAccessible::queryAccessibleInterface(FButton->Panel()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // A button with Tag 1 and caption number 7 is named "Grid 1, number 7". The numbers go in
    // after translation, so a translated text may place them in another order. Other kinds of text
    // stay empty.
    QString text(QAccessible::Text kind) const override
    {
        if (!FButton || kind != QAccessible::Name)
            return {};
        return QCoreApplication::translate("TSpeedButton", "Grid %1, number %2")
            .arg(FButton->Tag())
            .arg(CaptionNumber(FButton->Caption()));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!FButton)
            return {};
        // The bounds count from the panel's corner, while Qt wants screen coordinates. With the
        // panel at 300,400 on the screen, a button at 10,20 is reported at 310,420, its size
        // unchanged.
        const QRect bounds = FButton->BoundsRect();
        return {FButton->Panel()->mapToGlobal(bounds.topLeft()), bounds.size()};
    }
    // A check box: what Qt's AT-SPI bridge reports with its checked state,
    // so that a screen reader says whether the number is marked.
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!FButton) {
            state.invalid = true;
            return state;
        }
        state.checkable = true;
        state.checked = FButton->Down();
        state.pressed = FButton->Held();
        // Without a widget the button has no visibility Qt could look up, so it follows its
        // panel's.
        state.invisible = !FButton->Panel()->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes, the action part lies at a different address
        // from the object's start, and a bare this turned into void* would make Qt call through
        // the wrong table.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    // Press and toggle are two names for the same click, so clients that look for either one find
    // it. Other names do nothing.
    void doAction(const QString& name) override
    {
        if (FButton && (name == pressAction() || name == toggleAction()))
            FButton->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TSpeedButton> FButton;
};

// A panel's children are its child widgets, then its windowless buttons. A
// grid's description says which numbers it shows marked, in its order.
class TPanelAccessible final : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        // A panel without buttons is no grid and keeps the description of its widget, as do all
        // the other kinds of text.
        if (kind != QAccessible::Description || Panel()->Buttons().empty())
            return QAccessibleWidget::text(kind);
        QStringList marked;
        for (const TSpeedButton* button : Panel()->Buttons())
            if (button->Down())
                marked.append(QString::number(CaptionNumber(button->Caption())));
        // With 3, 7 and 12 down the text is "marked: 3, 7, 12"; with none down it says so, rather
        // than being empty.
        return marked.isEmpty()
            ? QCoreApplication::translate("TPanel", "none marked")
            : QCoreApplication::translate("TPanel", "marked: %1").arg(marked.join(QStringLiteral(", ")));
    }

    // childCount, child and indexOfChild share one numbering. With 2 child widgets and 5 buttons
    // there are 7 children: 0 and 1 are the widgets, 2 to 6 the buttons. Change one method and the
    // others must follow.
    int childCount() const override { return QAccessibleWidget::childCount() + int(Panel()->Buttons().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto& buttons = Panel()->Buttons();
        const auto at = std::size_t(index - widgets);
        // An index past the last button gives null. With 2 widgets and 5 buttons, index 7 becomes
        // 5, which is not below 5.
        return at < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto& buttons = Panel()->Buttons();
        // Compares the objects behind the interfaces, not the interface pointers. A null child or
        // one that is no button of this panel goes on to the widget's own search.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (child && child->object() == buttons[i])
                return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Buttons are tried first, since the base class knows child widgets only and would not
        // find them. The point arrives in screen coordinates and ButtonAt is given the panel's.
        if (TSpeedButton* button = Panel()->ButtonAt(Panel()->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(button);
        return QAccessibleWidget::childAt(x, y);
    }

private:
    // The cast holds because the constructor accepts nothing but a TPanel.
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
};

// The die, a picture whose name says the face it shows.
class TRxDiceAccessible final : public QAccessibleWidget {
public:
    explicit TRxDiceAccessible(TRxDice* dice) : QAccessibleWidget(dice, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        return QCoreApplication::translate("TRxDice", "Die showing %1").arg(static_cast<TRxDice*>(widget())->Value());
    }
};

// Unseen, and named by the latest news: a notification, which screen readers
// speak when it appears whatever has the focus.
class TNewsAccessible final : public QAccessibleWidget {
public:
    explicit TNewsAccessible(TNews* news) : QAccessibleWidget(news, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        // Kinds other than the name are empty instead of falling back to the widget's own texts,
        // so the news is the only text given.
        return kind == QAccessible::Name ? static_cast<TNews*>(widget())->Latest() : QString();
    }
};

// Qt asks with the object's class name and then those of its base classes until an interface comes
// back, so null leaves the object to Qt's own handling. The casts rely on the name matching the
// real type. Qt takes ownership of what is returned.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSpeedButton"))
        return new TSpeedButtonAccessible(static_cast<TSpeedButton*>(object));
    if (className == QLatin1String("TPanel"))
        return new TPanelAccessible(static_cast<TPanel*>(object));
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(static_cast<TImage*>(object), QAccessible::Graphic);
    if (className == QLatin1String("TRxDice"))
        return new TRxDiceAccessible(static_cast<TRxDice*>(object));
    if (className == QLatin1String("TNews"))
        return new TNewsAccessible(static_cast<TNews*>(object));
    // A window, which the bridge shows as a frame named by its caption.
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(static_cast<TForm1*>(object), QAccessible::Window);
    return nullptr;
}

// Only while a screen reader listens: Qt makes the interface on the way.
void Notify(QObject* object, QAccessible::Event type)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(object, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void InstallAccessibleFactory()
{
    // The static's initialiser runs once, however often this is called. Call it before anything
    // asks for an interface to these controls, as Qt keeps the first one it makes for an object.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void NotifyCheckedChanged(TSpeedButton* button)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // These flags say which states changed, not their new values, so checked is true here for
    // unmarking as well. The new value comes from the button's Down.
    changed.checked = true;
    QAccessibleStateChangeEvent state(button, changed);
    QAccessible::updateAccessibility(&state);
}

void NotifyMarksChanged(TPanel* panel)
{
    // The description is put together from the buttons when asked for, so they must all be up to
    // date by now.
    Notify(panel, QAccessible::DescriptionChanged);
}

void NotifyFaceChanged(TRxDice* dice)
{
    Notify(dice, QAccessible::NameChanged);
}

void NotifyNewsTold(TNews* news)
{
    // The name goes first, so that a reader acting on the appearance already has the new text. The
    // second event is what makes it speak, although the widget itself is not shown.
    Notify(news, QAccessible::NameChanged);
    Notify(news, QAccessible::ObjectShow);
}
