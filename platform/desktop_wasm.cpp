// Start-up in a web page. The browser sets no limits a program can read,
// sends no signals, and standard error is the page's console, where
// nothing below Qt writes on the way.

#include <QByteArray>
#include <QString>
#include <cstdio>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"

void PrepareProcess()
{
}

void RaiseLimits(char*[])
{
}

QString StartProblem()
{
    return {};
}

namespace DesktopSystem {

void HoldStandardError()
{
}

void ReleaseStandardError()
{
}

QByteArray HeldBackSoFar()
{
    return {};
}

bool DrawsAtDesktopScale()
{
    // The browser scales the page by its own device pixel ratio.
    return false;
}

void Say(const char* line, std::size_t length) noexcept
{
    std::fwrite(line, 1, length, stderr);
}

} // namespace DesktopSystem
