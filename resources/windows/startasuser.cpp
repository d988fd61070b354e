// Starts a program as the desktop's own shell would, with the rights the
// user's desktop has rather than those of the process that asks: the
// installer may run with an administrator's, and the program it offers to
// start on its last page must not inherit them. The shell's desktop
// window hands out its Shell.Application object, whose ShellExecute runs
// in the shell's process.
//   startasuser.exe <program>
// Status 0 once the shell has taken the program, 1 where no shell
// answers (the installer then decides), 2 on a wrong command line.
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>
#include <windows.h>

namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface> class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (pointer)
            pointer->Release();
    }
    Interface** out() { return &pointer; }
    Interface* operator->() const { return pointer; }
    [[nodiscard]] Interface* get() const { return pointer; }

private:
    Interface* pointer = nullptr;
};

bool startThroughShell(const wchar_t* program)
{
    Held<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
            reinterpret_cast<void**>(windows.out()))))
        return false;
    VARIANT none;
    VariantInit(&none);
    long window = 0;
    Held<IDispatch> desktop;
    if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.out()) != S_OK
        || !desktop.get())
        return false;
    Held<IServiceProvider> provider;
    Held<IShellBrowser> browser;
    Held<IShellView> view;
    Held<IDispatch> background;
    Held<IShellFolderViewDual> folderView;
    Held<IDispatch> application;
    Held<IShellDispatch2> shell;
    if (FAILED(desktop->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(provider.out())))
        || FAILED(
            provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(browser.out())))
        || FAILED(browser->QueryActiveShellView(view.out()))
        || FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(background.out())))
        || FAILED(background->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(folderView.out())))
        || FAILED(folderView->get_Application(application.out()))
        || FAILED(application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.out()))))
        return false;
    BSTR file = SysAllocString(program);
    if (!file)
        return false;
    const HRESULT started = shell->ShellExecute(file, none, none, none, none);
    SysFreeString(file);
    return SUCCEEDED(started);
}

} // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*line*/, int /*show*/)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || count != 2)
        return 2;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
        return 1;
    const bool started = startThroughShell(arguments[1]);
    CoUninitialize();
    LocalFree(arguments);
    return started ? 0 : 1;
}
