/*
 * Raises a news as a value change event on the window itself.
 */
#include "platform/screenreaders.h"

#include <QAccessible>
#include <QWidget>

const bool NewsIsWindowValue = true;

void TellScreenReaders(QWidget& window, const QString& news)
{
    // While accessibility is inactive the news is dropped, not queued.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent told(&window, news);
    QAccessible::updateAccessibility(&told);
}
