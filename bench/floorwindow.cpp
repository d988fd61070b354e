#include "floorwindow.h"

#include <QPushButton>
#include <QWidget>

#include "ui/fonts.h"

QWidget* MakeFloorWindow()
{
    auto* window = new QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Floor"));
    window->setFixedSize(600, 322);
    auto* button = new QPushButton(QStringLiteral("Rastgele"), window);
    button->setGeometry(81, 222, 519, 72);
    button->setFont(SansSerifFont(24));
    return window;
}
