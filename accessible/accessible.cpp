#include "accessible/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include "ui/bevel.h"
#include "ui/form1.h"
#include "ui/image.h"
#include "ui/news.h"
#include "ui/panel.h"
#include "ui/rxdice.h"
#include "ui/speedbutton.h"

namespace {

QWindow* WindowOf(const QWidget* widget)
{
    const QWidget* top = widget ? widget->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
}

QRect GlobalRect(const QWidget* widget)
{
    return widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
}

// One windowless button, seen through its panel: what a Qt check box shows
// screen readers, down to its one action. A second action would be taken
// for another way to click it, and a screen reader that clicks and then,
// unsure the click landed, runs the action too would toggle it twice.
// Press is done all the same when asked by name, unlisted: Windows' Invoke,
// which a screen reader there runs alone to activate, asks for it so.
class TSpeedButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TSpeedButtonAccessible(TSpeedButton* button) : FButton(button) {}

    bool isValid() const override { return !FButton.isNull(); }
    QObject* object() const override { return FButton; }
    QWindow* window() const override { return FButton ? WindowOf(FButton->Panel()) : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return FButton ? QAccessible::queryAccessibleInterface(FButton->Panel()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        if (!FButton || kind != QAccessible::Name)
            return {};
        return QCoreApplication::translate("TSpeedButton", "Grid %1, number %2")
            .arg(FButton->Tag())
            .arg(FButton->Caption().trimmed());
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!FButton)
            return {};
        const QRect bounds = FButton->BoundsRect();
        return {FButton->Panel()->mapToGlobal(bounds.topLeft()), bounds.size()};
    }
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
        state.invisible = !FButton->Panel()->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (FButton && (name == toggleAction() || name == pressAction()))
            FButton->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TSpeedButton> FButton;
};

// A panel's caption, over the whole panel: for a grid, what it holds.
// Beside the panel in the window, found between the numbers and on the
// grid's edge, where a screen reader would otherwise find nothing, and a
// line of its own when the screen is read line by line. A sibling, not a
// child: a screen reader entering a child says its parent first. Nor the
// panel's label: a screen reader says a label in place of the name, and
// would read every mark before the number under the pointer.
class TPanelCaptionAccessible final : public QAccessibleInterface {
public:
    explicit TPanelCaptionAccessible(TPanelCaption* caption) : FCaption(caption) {}

    bool isValid() const override { return !FCaption.isNull(); }
    QObject* object() const override { return FCaption; }
    QWindow* window() const override { return FCaption ? WindowOf(FCaption->Panel()) : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return FCaption ? QAccessible::queryAccessibleInterface(FCaption->Panel()->window()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return FCaption && kind == QAccessible::Name ? FCaption->Text() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return FCaption ? GlobalRect(FCaption->Panel()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !FCaption || !FCaption->Panel()->isVisible();
        return state;
    }

private:
    QPointer<TPanelCaption> FCaption;
};

// A panel's children are its child widgets, then its windowless buttons.
class TPanelAccessible final : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    int childCount() const override { return QAccessibleWidget::childCount() + int(Panel()->Buttons().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto& buttons = Panel()->Buttons();
        const auto at = std::size_t(index - widgets);
        return at < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto& buttons = Panel()->Buttons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (child && child->object() == buttons[i])
                return QAccessibleWidget::childCount() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (TSpeedButton* button = Panel()->ButtonAt(Panel()->mapFromGlobal(QPoint(x, y))))
            return QAccessible::queryAccessibleInterface(button);
        return QAccessibleWidget::childAt(x, y);
    }

private:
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
        return kind == QAccessible::Name ? static_cast<TNews*>(widget())->Latest() : QString();
    }
};

// A window, which the bridge shows as a frame named by its caption: its
// controls, then its panels' captions that say something. Its bevels are
// drawn over what they frame; a screen reader looking for what lies at a
// point would find the bevel and stop there, so they are left out.
class TFormAccessible final : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm1* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QObject*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(Children().indexOf(child->object())) : -1;
    }
    // What lies on top; on a panel with a caption, away from its buttons,
    // the caption.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QList<QWidget*> controls = Controls();
        for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
            if (!(*control)->isVisible() || !GlobalRect(*control).contains(x, y))
                continue;
            auto* panel = qobject_cast<TPanel*>(*control);
            if (panel && !panel->Caption()->Text().isEmpty() && !panel->ButtonAt(panel->mapFromGlobal(QPoint(x, y))))
                return QAccessible::queryAccessibleInterface(panel->Caption());
            return QAccessible::queryAccessibleInterface(*control);
        }
        return nullptr;
    }

private:
    QList<QWidget*> Controls() const
    {
        QList<QWidget*> controls;
        for (QWidget* control : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow() && !qobject_cast<TBevel*>(control))
                controls.append(control);
        return controls;
    }
    QList<QObject*> Children() const
    {
        const QList<QWidget*> controls = Controls();
        QList<QObject*> children(controls.cbegin(), controls.cend());
        for (QWidget* control : controls)
            if (auto* panel = qobject_cast<TPanel*>(control); panel && !panel->Caption()->Text().isEmpty())
                children.append(panel->Caption());
        return children;
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSpeedButton"))
        return new TSpeedButtonAccessible(static_cast<TSpeedButton*>(object));
    if (className == QLatin1String("TPanel"))
        return new TPanelAccessible(static_cast<TPanel*>(object));
    if (className == QLatin1String("TPanelCaption"))
        return new TPanelCaptionAccessible(static_cast<TPanelCaption*>(object));
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(static_cast<TImage*>(object), QAccessible::Graphic);
    if (className == QLatin1String("TRxDice"))
        return new TRxDiceAccessible(static_cast<TRxDice*>(object));
    if (className == QLatin1String("TNews"))
        return new TNewsAccessible(static_cast<TNews*>(object));
    if (className == QLatin1String("TForm1"))
        return new TFormAccessible(static_cast<TForm1*>(object));
    return nullptr;
}

} // namespace

TAccessibleFactory::TAccessibleFactory()
{
    QAccessible::installFactory(Factory);
}

TAccessibleFactory::~TAccessibleFactory()
{
    QAccessible::removeFactory(Factory);
}
