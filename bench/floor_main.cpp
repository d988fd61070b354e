// The floor window as a program of its own, for the start-up benchmark.

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

#include "floorwindow.h"

int main(int argc, char* argv[])
{
    // Started the way the program starts, so only the windows differ.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(classic);
    const std::unique_ptr<QWidget> window(MakeFloorWindow());
    window->show();
    return QApplication::exec();
}
