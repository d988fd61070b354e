#include "platform/page.h"

#include <QWidget>

void Page::Show(QWidget& window)
{
    window.show();
}

int Page::End(int status)
{
    return status;
}
