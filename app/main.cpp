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

// Start-up takes a fraction of a second; this much means it waits for
// something that will not come.
constexpr unsigned StartSeconds = 20;

int Refuse(const QString& problem)
{
    std::fprintf(stderr, "%s\n", qPrintable(problem));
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
    TStartDeadline deadline(StartSeconds);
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
            deadline.LiftWhenRunning();
            status = QApplication::exec();
        }
    }
    return EndApplication(status);
}
