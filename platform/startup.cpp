#include "platform/startup.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"
#include "platform/page.h"
#include "platform/windowwatch.h"
#include "platform/x11window.h"

TStartUp::TStartUp(int argc, char* argv[])
{
    RaiseLimits(argc > 0 ? argv : nullptr);
    if (argc > 0 && argv[0])
        FArgv[0] = argv[0];
    PrepareProcess();
    FProblem = StartProblem();
    if (!FProblem.isEmpty())
        return;
    SayLostConnectionOnce();
    {
        // Its connection is kept until Qt has made its own.
        const TX11Resources resources(DesktopSystem::DrawsAtDesktopScale());
        UseDesktopScale(resources.Text());
        const TPlatformWatch watch;
        FApplication.emplace(FArgc, FArgv);
    }
    FProblem = ScreenProblem();
    if (!FProblem.isEmpty())
        return;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Varnikel"));
    UseClassicLook();
}

int TStartUp::Refuse() const
{
    // Not fprintf: on unbuffered standard error it formats into a buffer of
    // 8 KiB on the stack, more than a stack too small to start on has left.
    std::fputs(qPrintable(FProblem + u'\n'), stderr);
    return End(EXIT_FAILURE);
}

int TStartUp::Run(QWidget& window) const
{
    const TWindowWatch watch(window);
    Page::Show(window);
    return QApplication::exec();
}

int TStartUp::End(int status) const
{
    return Page::End(FApplication ? EndApplication(status) : status);
}
