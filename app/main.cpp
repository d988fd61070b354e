#include <QApplication>
#include <QStyleFactory>
#include <cstdlib>

#include "ui/form1.h"

int main(int argc, char* argv[])
{
    // Every size in the window is in pixels, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Varnikel"));
    if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(classic);

    TForm1 Form1;
    if (!Form1.Created())
        return EXIT_FAILURE;
    Form1.show();
    return QApplication::exec();
}
