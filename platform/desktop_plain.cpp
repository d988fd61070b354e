// Start-up where the system sets no limits a program can read, sends it no
// signals, and nothing below Qt writes to its standard error on the way
// (Windows, a web page): nothing to raise, to refuse or to hold back.

#include <QByteArray>
#include <QString>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"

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

} // namespace DesktopSystem
