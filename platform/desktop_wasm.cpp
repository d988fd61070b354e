// Start-up in a web page: the rest is desktop_plain.cpp's. Standard error
// is the page's console.

#include <cstdio>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"

void PrepareProcess()
{
}

namespace DesktopSystem {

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
