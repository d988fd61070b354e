// Start-up on Windows. A GUI program there has no standard error unless
// whoever starts it gives it one, nothing below Qt writes to it on the way,
// and no signal or resource limit stands between it and its window; what
// remains is the deadline, kept by a timer of the system's thread pool.

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <io.h>
#include <windows.h>

#include "platform/desktop.h"
#include "platform/desktopsystem.h"

namespace {

char DeadlineLine[160] = {};
HANDLE Deadline = nullptr;

void Say(const char* line, std::size_t length) noexcept
{
    // Through the C runtime's descriptor, which is standard error as a
    // console or a pipe gives it; unset, the write just fails.
    if (_write(2, line, unsigned(length)) < 0) {
        // Nowhere to say it; the status still tells.
    }
}

VOID CALLBACK DeadlinePassed(PVOID, BOOLEAN)
{
    Say(DeadlineLine, std::strlen(DeadlineLine));
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void PrepareProcess()
{
    // A missing drive or disk asks the user nothing on the program's behalf.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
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

void SayAndEnd(const char* line, long length)
{
    Say(line, std::size_t(length));
    std::_Exit(EXIT_FAILURE);
}

void SetDeadline(unsigned seconds, const char* line)
{
    std::snprintf(DeadlineLine, sizeof DeadlineLine, "%s", line);
    if (!CreateTimerQueueTimer(
            &Deadline, nullptr, &DeadlinePassed, nullptr, DWORD(seconds) * 1000, 0, WT_EXECUTEONLYONCE))
        Deadline = nullptr;
}

void LiftDeadline()
{
    if (HANDLE timer = Deadline) {
        Deadline = nullptr;
        // Waits for a callback under way, which ends the process anyway.
        DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
    }
}

} // namespace DesktopSystem
