// The floor window as a program of its own, for the start-up benchmark.

#include <QApplication>
#include <QWidget>
#include <memory>

#include "floorwindow.h"
#include "platform/desktop.h"

int main(int argc, char* argv[])
{
    // Started the way the program starts, so only the windows differ.
    UsePixelSizes();
    QApplication app(argc, argv);
    UseClassicLook();
    const std::unique_ptr<QWidget> window(MakeFloorWindow());
    window->show();
    return QApplication::exec();
}
