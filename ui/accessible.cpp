#include "ui/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "ui/image.h"
#include "ui/panel.h"
#include "ui/speedbutton.h"

namespace {

// One windowless button, seen through its panel.
class TSpeedButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TSpeedButtonAccessible(TSpeedButton* button) : FButton(button) {}

    bool isValid() const override { return !FButton.isNull(); }
    QObject* object() const override { return FButton; }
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

    QString text(QAccessible::Text kind) const override
    {
        if (!FButton || kind != QAccessible::Name)
            return {};
        QString number = FButton->Caption();
        while (number.endsWith(u' '))
            number.chop(1);
        return QStringLiteral("Grid %1, number %2").arg(FButton->Tag()).arg(number);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!FButton)
            return {};
        const QRect bounds = FButton->BoundsRect();
        return {FButton->Panel()->mapToGlobal(bounds.topLeft()), bounds.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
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
    QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
    void doAction(const QString& name) override
    {
        if (FButton && (name == pressAction() || name == toggleAction()))
            FButton->Click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TSpeedButton> FButton;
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

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TSpeedButton"))
        return new TSpeedButtonAccessible(static_cast<TSpeedButton*>(object));
    if (className == QLatin1String("TPanel"))
        return new TPanelAccessible(static_cast<TPanel*>(object));
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(static_cast<TImage*>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
