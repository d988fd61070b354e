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
        if (FButton && name == toggleAction())
            FButton->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TSpeedButton> FButton;
};

// What a grid holds, said in the words of its name, over the whole grid:
// found between the numbers and on the grid's edge, where a screen reader
// would otherwise find nothing, and a line of its own when the screen is
// read line by line. Its words are its text rather than its name, which
// screen readers keep from the last change they were told of: they read a
// text anew each time.
class TGridCaptionAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    explicit TGridCaptionAccessible(TPanel* panel) : FPanel(panel) {}

    bool isValid() const override { return !FPanel.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return WindowOf(FPanel); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FPanel); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return GlobalRect(FPanel); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !FPanel || !FPanel->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    // The text, read only, all of it at the grid's place.
    QString text(int start, int end) const override { return Words().mid(start, end - start); }
    int characterCount() const override { return int(Words().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    QString Words() const { return FPanel ? FPanel->accessibleName() : QString(); }

    QPointer<TPanel> FPanel;
};

// A panel's children are its child widgets, then its windowless buttons,
// then, for a grid, its caption, which lies under them all.
class TPanelAccessible final : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}
    ~TPanelAccessible() override
    {
        if (FCaptionId)
            QAccessible::deleteAccessibleInterface(FCaptionId);
    }

    int childCount() const override { return Widgets() + int(Panel()->Buttons().size()) + (Caption() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        const auto& buttons = Panel()->Buttons();
        if (index < Widgets())
            return QAccessibleWidget::child(index);
        if (const auto at = std::size_t(index - Widgets()); at < buttons.size())
            return QAccessible::queryAccessibleInterface(buttons[at]);
        return index == childCount() - 1 ? Caption() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child == Caption())
            return childCount() - 1;
        const auto& buttons = Panel()->Buttons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (child->object() == buttons[i])
                return Widgets() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = Panel()->mapFromGlobal(QPoint(x, y));
        if (TSpeedButton* button = Panel()->ButtonAt(point))
            return QAccessible::queryAccessibleInterface(button);
        if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y))
            return widget;
        QAccessibleInterface* caption = Caption();
        return caption && Panel()->rect().contains(point) ? caption : nullptr;
    }

private:
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
    // How many of the children are widgets: they come first.
    int Widgets() const { return QAccessibleWidget::childCount(); }
    // A grid's caption, made when first asked for; other panels have none.
    QAccessibleInterface* Caption() const
    {
        if (Panel()->Buttons().empty())
            return nullptr;
        if (!FCaptionId)
            FCaptionId = QAccessible::registerAccessibleInterface(new TGridCaptionAccessible(Panel()));
        return QAccessible::accessibleInterface(FCaptionId);
    }

    mutable QAccessible::Id FCaptionId = 0;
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

// A window, which the bridge shows as a frame named by its caption. Its
// bevels are drawn over what they frame; a screen reader looking for what
// lies at a point would find the bevel and stop there, so they are left out.
class TFormAccessible final : public QAccessibleWidget {
public:
    explicit TFormAccessible(TForm1* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(Controls().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> controls = Controls();
        return index >= 0 && index < controls.size() ? QAccessible::queryAccessibleInterface(controls[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(Controls().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QList<QWidget*> controls = Controls();
        // The last made lies on top.
        for (auto control = controls.rbegin(); control != controls.rend(); ++control)
            if ((*control)->isVisible() && GlobalRect(*control).contains(x, y))
                return QAccessible::queryAccessibleInterface(*control);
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
};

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
