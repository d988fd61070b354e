#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "accessible/accessible.h"
#include "platform/desktop.h"
#include "platform/windowwatch.h"
#include "ui/form1.h"
#include "ui/language.h"

namespace {

int Refuse(const QString& problem)
{
    // Not fprintf: on unbuffered standard error it formats into a buffer of
    // 8 KiB on the stack, more than a stack too small to start on has left.
    std::fputs(qPrintable(problem + u'\n'), stderr);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char* argv[])
{
    // The program takes no arguments: Qt is shown only the program's name,
    // so that none of its own options (-geometry, -platform, ...) apply.
    static char fallbackName[] = "varnikel";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;

    PrepareProcess();
    UsePixelSizes();
    if (const QString problem = StartProblem(); !problem.isEmpty())
        return Refuse(problem);
    std::optional<QApplication> app;
    {
        const TPlatformWatch watch;
        app.emplace(qtArgc, qtArgv);
    }
    if (const QString problem = ScreenProblem(); !problem.isEmpty())
        return EndApplication(Refuse(problem));
    const TLanguage language;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Varnikel"));
    UseClassicLook();

    const TAccessibleFactory accessibility;
    int status = EXIT_FAILURE;
    {
        TForm1 Form1;
        if (Form1.Created()) {
            const TWindowWatch watch(Form1);
            Form1.show();
            status = QApplication::exec();
        }
    }
    return EndApplication(status);
}
