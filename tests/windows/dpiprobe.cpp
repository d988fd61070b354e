// What Windows itself holds of a program and its window, asked from
// outside it as the shell would:
//   dpiprobe manifest <program.exe>   the manifest Windows reads before
//                                     the program starts, as it is inside
//   dpiprobe window <title>           the DPI awareness of the window with
//                                     that title and of its process, and
//                                     the DPI Windows tells it
//   dpiprobe own                      the probe's own awareness: a program
//                                     that declares none is unaware where
//                                     the system models awareness at all
// Ends with status 1, saying why, where there is no such thing.

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#include <windows.h>

#include <shellscalingapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Manifest(const wchar_t* path)
{
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::fprintf(stderr, "dpiprobe: cannot read %ls\n", path);
        return 1;
    }
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* text = loaded ? LockResource(loaded) : nullptr;
    if (!text) {
        std::fprintf(stderr, "dpiprobe: %ls has no manifest\n", path);
        FreeLibrary(module);
        return 1;
    }
    std::fwrite(text, 1, SizeofResource(module, found), stdout);
    std::fputc('\n', stdout);
    FreeLibrary(module);
    return 0;
}

const char* AwarenessName(int awareness)
{
    switch (awareness) {
    case DPI_AWARENESS_UNAWARE:
        return "unaware";
    case DPI_AWARENESS_SYSTEM_AWARE:
        return "system";
    case DPI_AWARENESS_PER_MONITOR_AWARE:
        return "per-monitor";
    default:
        return "unknown";
    }
}

int Window(const wchar_t* title)
{
    HWND window = FindWindowW(nullptr, title);
    if (!window) {
        std::fprintf(stderr, "dpiprobe: no window titled \"%ls\"\n", title);
        return 1;
    }
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    PROCESS_DPI_AWARENESS process = PROCESS_DPI_UNAWARE;
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    const bool known = handle && SUCCEEDED(GetProcessDpiAwareness(handle, &process));
    if (handle)
        CloseHandle(handle);
    std::printf(
        "window %s\n", AwarenessName(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window))));
    std::printf("process %s\n", known ? AwarenessName(int(process)) : "unknown");
    std::printf("dpi %u\n", GetDpiForWindow(window));
    return 0;
}

int Own()
{
    std::printf("own %s\n", AwarenessName(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext())));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wcscmp(argv[1], L"manifest") == 0)
        return Manifest(argv[2]);
    if (argc == 3 && std::wcscmp(argv[1], L"window") == 0)
        return Window(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"own") == 0)
        return Own();
    std::fputs("usage: dpiprobe manifest <program.exe> | window <title> | own\n", stderr);
    return 2;
}
