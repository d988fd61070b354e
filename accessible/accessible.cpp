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

// One line of text spread over a rectangle, its characters side by side:
// what a screen reader reviewing the screen reads anew each time it says
// the line, over the offsets it took when the review began (a name it
// reads once, then). Nothing in it is selected or editable.
class TLineText : public QAccessibleTextInterface {
public:
    QString text(int startOffset, int endOffset) const override
    {
        const QString line = Line();
        if (endOffset < 0 || endOffset > line.size())
            endOffset = int(line.size());
        return startOffset < 0 || startOffset >= endOffset ? QString() : line.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Line().size()); }
    QRect characterRect(int offset) const override
    {
        const int count = characterCount();
        if (offset < 0 || offset >= count)
            return {};
        const QRect area = LineRect();
        const int left = area.width() * offset / count;
        return {area.left() + left, area.top(), area.width() * (offset + 1) / count - left, area.height()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QRect area = LineRect();
        const int count = characterCount();
        if (!area.contains(point) || count == 0)
            return -1;
        return (point.x() - area.left()) * count / area.width();
    }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    virtual QString Line() const = 0;
    // Where the line lies, in screen coordinates.
    virtual QRect LineRect() const = 0;
};

// A panel's caption: for a grid, what it holds. The panel's first child,
// met on the way into the grid before its numbers, and lying along the
// panel's top edge, over its bevels, where no number is: a screen reader
// looking for what lies at a point takes the first child holding it. Its
// words are also a line of text, for the screen reader reviewing the
// screen. Nor the panel's label: a screen reader says a label in place
// of the name, and would read every mark before the number under the
// pointer.
class TPanelCaptionAccessible final : public QAccessibleInterface, public TLineText {
public:
    explicit TPanelCaptionAccessible(TPanelCaption* caption) : FCaption(caption) {}

    bool isValid() const override { return !FCaption.isNull(); }
    QObject* object() const override { return FCaption; }
    QWindow* window() const override { return FCaption ? WindowOf(FCaption->Panel()) : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return FCaption ? QAccessible::queryAccessibleInterface(FCaption->Panel()) : nullptr;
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
    QRect rect() const override
    {
        if (!FCaption)
            return {};
        const TPanel* panel = FCaption->Panel();
        return {panel->mapToGlobal(QPoint(0, 0)), QSize(panel->width(), 2 * TPanel::BevelWidth)};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !FCaption || !FCaption->Panel()->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }
    using TLineText::text;

private:
    // Along the edge, keeping its length as the marks change.
    QString Line() const override { return FCaption ? FCaption->Line() : QString(); }
    QRect LineRect() const override { return rect(); }

    QPointer<TPanelCaption> FCaption;
};

// A panel's children: its caption, when it has one, then its child
// widgets, then its windowless buttons.
class TPanelAccessible final : public QAccessibleWidget {
public:
    explicit TPanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    int childCount() const override
    {
        return Captioned() + QAccessibleWidget::childCount() + int(Panel()->Buttons().size());
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0)
            return nullptr;
        if (index < Captioned())
            return QAccessible::queryAccessibleInterface(Panel()->Caption());
        index -= Captioned();
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto& buttons = Panel()->Buttons();
        const auto at = std::size_t(index - widgets);
        return at < buttons.size() ? QAccessible::queryAccessibleInterface(buttons[at]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (Captioned() && child->object() == Panel()->Caption())
            return 0;
        const auto& buttons = Panel()->Buttons();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (child->object() == buttons[i])
                return Captioned() + QAccessibleWidget::childCount() + int(i);
        const int widget = QAccessibleWidget::indexOfChild(child);
        return widget < 0 ? -1 : Captioned() + widget;
    }
    // A number, or away from the numbers the caption, which says what the
    // grid holds.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = Panel()->mapFromGlobal(QPoint(x, y));
        if (TSpeedButton* button = Panel()->ButtonAt(at))
            return QAccessible::queryAccessibleInterface(button);
        if (Captioned() && Panel()->rect().contains(at))
            return QAccessible::queryAccessibleInterface(Panel()->Caption());
        return QAccessibleWidget::childAt(x, y);
    }

private:
    TPanel* Panel() const { return static_cast<TPanel*>(widget()); }
    int Captioned() const { return Panel()->Caption()->Text().isEmpty() ? 0 : 1; }
};

// The die, a picture whose name says the face it shows. The name is also
// its line of text, across the die: a screen reader reviewing the screen
// reads the face it shows now, as it does a grid's caption. Every face
// says it in as many characters.
class TRxDiceAccessible final : public QAccessibleWidget, public TLineText {
public:
    explicit TRxDiceAccessible(TRxDice* dice) : QAccessibleWidget(dice, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        return QCoreApplication::translate("TRxDice", "Die showing %1").arg(static_cast<TRxDice*>(widget())->Value());
    }
    using TLineText::text;
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

private:
    QString Line() const override { return text(QAccessible::Name); }
    QRect LineRect() const override { return rect(); }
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
// controls. Its bevels are drawn over what they frame; a screen reader
// looking for what lies at a point would find the bevel and stop there, so
// they are left out.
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
        const QList<QWidget*> controls = Controls();
        for (qsizetype i = 0; child && i < controls.size(); ++i)
            if (child->object() == controls[i])
                return int(i);
        return -1;
    }
    // What lies on top.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QList<QWidget*> controls = Controls();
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
