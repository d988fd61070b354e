/*
 * Builds the floor window from the program's own size, button place and font helper, still hidden;
 * the caller owns it, and the button goes with it as its child.
 */
#include "floorwindow.h"

#include <QPushButton>
#include <QWidget>

#include "ui/fonts.h"
#include "ui/layout.h"

QWidget* MakeFloorWindow()
{
    auto* window = new QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Floor"));
    window->setFixedSize(Layout::ClientSize);
    auto* button = new QPushButton(QStringLiteral("Rastgele"), window);
    button->setGeometry(Layout::Button1Rect);
    button->setFont(SansSerifFont(24));
    return window;
}
