#include <QApplication>
#include <cstdlib>
#include <optional>

#include "platform/desktop.h"
#include "ui/form1.h"
#include "ui/language.h"

int main(int argc, char* argv[])
{
    // The program takes no arguments: Qt is shown only the program's name,
    // so that none of its own options (-geometry, -platform, ...) apply.
    static char fallbackName[] = "varnikel";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;

    UsePixelSizes();
    std::optional<QApplication> app;
    {
        const TPlatformWatch watch;
        app.emplace(qtArgc, qtArgv);
    }
    const TLanguage language;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Varnikel"));
    UseClassicLook();

    int status = EXIT_FAILURE;
    {
        TForm1 Form1;
        if (Form1.Created()) {
            const TWindowWatch gone(Form1);
            Form1.show();
            status = QApplication::exec();
        }
    }
    return EndApplication(status);
}
