/*
 * Leaves showing the window to Qt and ending to End's caller.
 */
#include "platform/page.h"

#include <QString>
#include <QWidget>

void Page::Show(QWidget& window)
{
    window.show();
}

void Page::SpeakIn(const QString& /*language*/)
{
}

int Page::End(int status)
{
    return status;
}
