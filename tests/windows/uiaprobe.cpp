// A program's UI Automation elements, asked from outside it:
//   uiaprobe tree <title>               the elements under the window with
//                                       that title, as a screen reader walks
//                                       them with Windows' own client calls:
//                                       a line each, indented by depth,
//                                       with control type, name, rectangle
//                                       on the screen and toggle state
//   uiaprobe state|toggle|invoke <title> <name>
//                                       the toggle state of the element so
//                                       named, after its Toggle or Invoke
//                                       where asked; through the stand-in
//                                       core (uiastandin.h), which calls
//                                       the program's providers inside it
// Ends with status 1, saying why, where there is no such thing.

#include <windows.h>

#include <oleauto.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "uiastandin.h"

namespace {

// The client side of Windows' core, as its SDK declares it; not in every
// MinGW's headers, so looked up by name.
using Node = void*;
// Laid out as the core expects to read it through a pointer, so the order and types of the fields
// must stay as they are. A Type of 0 matches every element, hence no walk skips one.
struct Condition {
    int Type; // ConditionType_True: 0
};
// Passed to the core by pointer, like Condition, so its layout is fixed too. Step fills it with
// empty property and pattern lists: nothing is fetched ahead, and Print asks for each value
// separately.
struct CacheRequest {
    Condition* ViewCondition;
    int Scope; // TreeScope_Element: 1
    PROPERTYID* Properties;
    int PropertyCount;
    PATTERNID* Patterns;
    int PatternCount;
    int ElementMode; // AutomationElementMode_Full: 1
};
using NodeFromHandle = HRESULT(WINAPI*)(HWND, Node*);
using Navigate = HRESULT(WINAPI*)(Node, NavigateDirection, Condition*, CacheRequest*, SAFEARRAY**, BSTR*);
using GetPropertyValue = HRESULT(WINAPI*)(Node, PROPERTYID, VARIANT*);
using NodeFromVariant = HRESULT(WINAPI*)(VARIANT*, Node*);
using NodeRelease = BOOL(WINAPI*)(Node);

// Each id comes back in its own VARIANT type, which Print checks before reading: the rectangle as
// an array of doubles, the control type and toggle state as VT_I4, the name as a BSTR.
constexpr PROPERTYID BoundingRectangleProperty = 30001;
constexpr PROPERTYID ControlTypeProperty = 30003;
constexpr PROPERTYID NameProperty = 30005;
constexpr PROPERTYID ToggleStateProperty = 30086;

// A name the module does not export gives a null pointer, which Load checks for. T must match the
// export's real signature and calling convention, since the casts switch off all checking.
template <class T> T Resolved(HMODULE module, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The core's calls and a count of the elements printed. Load must have returned true before any
// other method runs, because they call through these pointers unchecked.
struct Client {
    NodeFromHandle FromHandle = nullptr;
    Navigate Go = nullptr;
    GetPropertyValue Get = nullptr;
    NodeFromVariant FromVariant = nullptr;
    NodeRelease Release = nullptr;
    int Count = 0;

    // Fails when even one of the five calls is missing, so a partly filled table is not used. The
    // module is left loaded, as the pointers lead into it.
    bool Load()
    {
        // Windows' own, never a stand-in built beside this probe.
        HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!core)
            return false;
        FromHandle = Resolved<NodeFromHandle>(core, "UiaNodeFromHandle");
        Go = Resolved<Navigate>(core, "UiaNavigate");
        Get = Resolved<GetPropertyValue>(core, "UiaGetPropertyValue");
        FromVariant = Resolved<NodeFromVariant>(core, "UiaHUiaNodeFromVariant");
        Release = Resolved<NodeRelease>(core, "UiaNodeRelease");
        return FromHandle && Go && Get && FromVariant && Release;
    }

    // The node `from` leads to in `direction`, or none.
    Node Step(Node from, NavigateDirection direction) const
    {
        // Asks for the one neighbour alone, whatever its type. The result is a two-dimensional
        // array whose element 0,0 holds the node reached; no array means there is no neighbour
        // that way.
        Condition all{0};
        CacheRequest request{&all, 1, nullptr, 0, nullptr, 0, 1};
        SAFEARRAY* data = nullptr;
        BSTR structure = nullptr;
        Node to = nullptr;
        if (SUCCEEDED(Go(from, direction, &all, &request, &data, &structure)) && data) {
            // SafeArrayGetElement copies the element out, so both the copy and the array must be
            // freed. The node taken from the copy is a handle of its own, which the caller has to
            // Release.
            LONG at[2] = {0, 0};
            VARIANT first;
            VariantInit(&first);
            if (SUCCEEDED(SafeArrayGetElement(data, at, &first)))
                FromVariant(&first, &to);
            VariantClear(&first);
            SafeArrayDestroy(data);
        }
        SysFreeString(structure);
        return to;
    }

    // At depth 2 a button might print as four spaces, then 50000 "OK" 10,20 80x25. A property that
    // fails or comes in an unexpected type is left out, and the rest of the line is still printed.
    // The one VARIANT is cleared before each reuse, or its string or array would leak.
    void Print(Node node, int depth)
    {
        ++Count;
        VARIANT value;
        VariantInit(&value);
        std::wstring line(std::size_t(depth) * 2, L' ');
        if (SUCCEEDED(Get(node, ControlTypeProperty, &value)) && value.vt == VT_I4)
            line += std::to_wstring(value.lVal);
        VariantClear(&value);
        line += L" \"";
        if (SUCCEEDED(Get(node, NameProperty, &value)) && value.vt == VT_BSTR && value.bstrVal)
            line += value.bstrVal;
        VariantClear(&value);
        line += L"\"";
        if (SUCCEEDED(Get(node, BoundingRectangleProperty, &value)) && value.vt == (VT_ARRAY | VT_R8)) {
            double* edges = nullptr;
            LONG last = -1;
            // An upper bound of 3 means four doubles, numbered from 0: left, top, width and
            // height. Anything else is skipped, as reading edges[3] would run past a shorter
            // array.
            if (SUCCEEDED(SafeArrayGetUBound(value.parray, 1, &last)) && last == 3
                && SUCCEEDED(SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&edges)))) {
                wchar_t rect[96];
                std::swprintf(rect, 96, L" %.0f,%.0f %.0fx%.0f", edges[0], edges[1], edges[2], edges[3]);
                line += rect;
                SafeArrayUnaccessData(value.parray);
            }
        }
        VariantClear(&value);
        // 1 is on, 0 is off and any other number is mixed. An element that cannot be toggled gives
        // no VT_I4 and so gets no word at all.
        if (SUCCEEDED(Get(node, ToggleStateProperty, &value)) && value.vt == VT_I4)
            line += value.lVal == 1 ? L" on" : value.lVal == 0 ? L" off" : L" mixed";
        VariantClear(&value);
        std::wprintf(L"%ls\n", line.c_str());
    }

    // Depth first, parents before children, so the indentation reads as a tree. Walk releases the
    // children it reaches but not the node it was given, which stays the caller's.
    void Walk(Node node, int depth)
    {
        Print(node, depth);
        Node child = Step(node, NavigateDirection_FirstChild);
        while (child) {
            Walk(child, depth + 1);
            // Taken before child is released, because the step to the sibling starts from it.
            Node next = Step(child, NavigateDirection_NextSibling);
            Release(child);
            child = next;
        }
    }
};

int Tree(HWND window)
{
    Client client;
    if (!client.Load()) {
        std::fprintf(stderr, "uiaprobe: this system's UI Automation core has no client calls\n");
        return 1;
    }
    // The core's client calls work through COM, so this thread joins it before the first of them.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Node root = nullptr;
    if (FAILED(client.FromHandle(window, &root)) || !root) {
        std::fprintf(stderr, "uiaprobe: the window gives UI Automation no element\n");
        return 1;
    }
    client.Walk(root, 0);
    client.Release(root);
    std::fflush(stdout);
    CoUninitialize();
    // The root alone is not a success: a program that exposes nothing inside its window ends with
    // status 1, even though its one line was printed.
    return client.Count > 1 ? 0 : 1;
}

// Sends one request to the window and turns the numeric answer into a word and an exit status. The
// name travels as a global atom, since a plain pointer would mean nothing in the other process.
int Ask(HWND window, TStandinRequest request, const wchar_t* name)
{
    const ATOM atom = GlobalAddAtomW(name);
    if (!atom) {
        std::fprintf(stderr, "uiaprobe: cannot name the element\n");
        return 1;
    }
    DWORD_PTR answer = 0;
    // The call waits for the program's answer, so the atom must live until it returns. It gives up
    // after 60000 ms, or sooner if the window hangs.
    const bool answered = SendMessageTimeoutW(
        window, WM_GETOBJECT, WPARAM(StandinWParam(request, atom)), LPARAM(-25), SMTO_ABORTIFHUNG, 60000, &answer);
    GlobalDeleteAtom(atom);
    // No TStandinAnswer is 0, so a timeout and a window that answers 0 both reach the default
    // case. The cast to a signed type brings back the negative answers, such as -1 for no such
    // element.
    switch (answered ? std::intptr_t(answer) : 0) {
    case StandinOff:
        std::printf("off\n");
        return 0;
    case StandinOn:
        std::printf("on\n");
        return 0;
    case StandinIndeterminate:
        std::printf("mixed\n");
        return 0;
    case StandinNoSuchElement:
        std::fprintf(stderr, "uiaprobe: no element named %ls\n", name);
        return 1;
    case StandinNoSuchPattern:
        std::fprintf(stderr, "uiaprobe: %ls has no such pattern\n", name);
        return 1;
    case StandinCallFailed:
        std::fprintf(stderr, "uiaprobe: the program's provider failed\n");
        return 1;
    default:
        std::fprintf(stderr, "uiaprobe: no stand-in core answered\n");
        return 1;
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring what = argc > 1 ? argv[1] : L"";
    // Looked up before the command word is checked, so a wrong title ends with status 1 even when
    // the command is also wrong. Only top-level windows are found, by their whole title.
    HWND window = argc > 2 ? FindWindowW(nullptr, argv[2]) : nullptr;
    if (argc > 2 && !window) {
        std::fprintf(stderr, "uiaprobe: no window titled %ls\n", argv[2]);
        return 1;
    }
    if (what == L"tree" && argc == 3)
        return Tree(window);
    // The name must be given for these three, making four arguments with the program itself. Other
    // counts and words fall through to the usage line and status 2.
    if (argc == 4 && (what == L"state" || what == L"toggle" || what == L"invoke"))
        return Ask(window,
            what == L"state"        ? TStandinRequest::ToggleState
                : what == L"toggle" ? TStandinRequest::Toggle
                                    : TStandinRequest::Invoke,
            argv[3]);
    std::fprintf(stderr, "usage: uiaprobe tree <title> | uiaprobe state|toggle|invoke <title> <name>\n");
    return 2;
}
