// A small window holding one plain Qt check box, for the AT-SPI test to
// hold the window's number buttons up against. Like them it takes no
// keyboard focus; it is otherwise as Qt makes it.
//   checkboxwindow

#include <QApplication>
#include <QCheckBox>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Check box"));
    window.resize(120, 40);
    auto* box = new QCheckBox(QStringLiteral("17"), &window);
    box->setFocusPolicy(Qt::NoFocus);
    box->move(10, 10);
    window.show();
    return QApplication::exec();
}
