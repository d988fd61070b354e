// Start-up on Windows: the rest is desktop_plain.cpp's. A GUI program there
// has no standard error unless whoever starts it gives it one.

#include <cstdlib>
#include <io.h>
#include <windows.h>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"

void PrepareProcess()
{
    // A missing drive or disk asks the user nothing on the program's behalf.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
}

namespace DesktopSystem {

bool DrawsAtDesktopScale()
{
    // The system stretches a window that declares no awareness of DPI.
    return false;
}

void Say(const char* line, std::size_t length) noexcept
{
    // Through the C runtime's descriptor, which is standard error as a
    // console or a pipe gives it; unset, the write just fails.
    if (_write(2, line, unsigned(length)) < 0) {
        // Nowhere to say it; the status still tells.
    }
}

} // namespace DesktopSystem
