// What the installer's checks ask of Windows from outside the installer:
//   setupprobe click-through <seconds>  goes through the installer's
//                                       pages as a person taking every
//                                       default would (its Next, Install
//                                       and Finish), until its window goes,
//                                       printing its process id and pages
//   setupprobe answer <button> <seconds> waits for a message box, prints
//                                       its text (UTF-8) and presses the
//                                       button (2 Cancel, 4 Retry)
//   setupprobe parent <program.exe>     prints the name and process id of
//                                       the program that started it (the
//                                       first one running); "(ended)" for
//                                       the name of one that has ended
//   setupprobe hold <file>              holds the file open, shared with no
//                                       one, until it is ended
// Status 1, saying what it waited for, where that did not come in time.
#include <windows.h>

#include <tlhelp32.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>

namespace {

void print(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::printf("%s\n", bytes.c_str());
    std::fflush(stdout);
}

std::wstring textOf(HWND window)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(window, text, 1024);
    return text;
}

bool isDialog(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return std::wcscmp(name, L"#32770") == 0 && IsWindowVisible(window);
}

// The installer's wizard holds a page, a dialog of its own; a message box
// holds its text (a static control, id 0xFFFF) and its buttons.
HWND topDialog(bool wizard, int button)
{
    struct Search {
        bool wizard;
        int button;
        HWND found;
    } search{wizard, button, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (!isDialog(window) || !GetDlgItem(window, search->button))
                return TRUE;
            const bool hasPage = FindWindowExW(window, nullptr, L"#32770", nullptr) != nullptr;
            if (hasPage == search->wizard && (search->wizard || GetDlgItem(window, 0xFFFF))) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

using Clock = std::chrono::steady_clock;
constexpr auto poll = std::chrono::milliseconds(100);

int clickThrough(int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    HWND wizard = nullptr;
    while (!(wizard = topDialog(true, IDOK))) {
        if (Clock::now() > deadline) {
            print(L"setupprobe: no installer window came");
            return 1;
        }
        std::this_thread::sleep_for(poll);
    }
    DWORD installer = 0;
    GetWindowThreadProcessId(wizard, &installer);
    print(L"installer: " + std::to_wstring(installer));
    std::wstring lastPage;
    while (IsWindow(wizard)) {
        if (Clock::now() > deadline) {
            print(L"setupprobe: the installer did not finish, on its page " + lastPage);
            return 1;
        }
        HWND next = GetDlgItem(wizard, IDOK);
        // The header's title names the page (the welcome and finish pages
        // have their own, inside the page).
        HWND page = FindWindowExW(wizard, nullptr, L"#32770", nullptr);
        std::wstring name = textOf(GetDlgItem(wizard, 1037));
        if (page && name.empty())
            name = textOf(GetDlgItem(page, 1201));
        if (name != lastPage && !name.empty()) {
            print(L"page: " + name);
            lastPage = name;
        }
        if (next && IsWindowEnabled(wizard) && IsWindowEnabled(next) && IsWindowVisible(next))
            PostMessageW(next, BM_CLICK, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return 0;
}

int answer(int button, int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    HWND box = nullptr;
    while (!(box = topDialog(false, button))) {
        if (Clock::now() > deadline) {
            print(L"setupprobe: no message box with that button came");
            return 1;
        }
        std::this_thread::sleep_for(poll);
    }
    print(textOf(GetDlgItem(box, 0xFFFF)));
    PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
    return 0;
}

int parent(const wchar_t* program)
{
    // By its process, not its window: under Wine, FindWindow from here
    // does not find the window of a program that the shell started.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parentId = 0;
    bool running = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !running; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, program) == 0) {
            running = true;
            parentId = entry.th32ParentProcessID;
        }
    std::wstring name = L"(ended)";
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && running; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == parentId)
            name = entry.szExeFile;
    CloseHandle(snapshot);
    if (!running) {
        print(L"setupprobe: no such program runs");
        return 1;
    }
    print(name + L" " + std::to_wstring(parentId));
    return 0;
}

int hold(const wchar_t* file)
{
    HANDLE held = CreateFileW(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        print(L"setupprobe: could not open the file");
        return 1;
    }
    print(L"held");
    Sleep(INFINITE);
    return 0;
}

} // namespace

int wmain(int count, wchar_t** arguments)
{
    const std::wstring mode = count > 1 ? arguments[1] : L"";
    if (mode == L"click-through" && count == 3)
        return clickThrough(_wtoi(arguments[2]));
    if (mode == L"answer" && count == 4)
        return answer(_wtoi(arguments[2]), _wtoi(arguments[3]));
    if (mode == L"parent" && count == 3)
        return parent(arguments[2]);
    if (mode == L"hold" && count == 3)
        return hold(arguments[2]);
    print(
        L"usage: setupprobe click-through <seconds> | answer <button> <seconds> | parent <program.exe> | hold <file>");
    return 2;
}
