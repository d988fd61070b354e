// A stand-in for Windows' UI Automation core (UIAutomationCore.dll), for
// the checks under Wine, whose own core says no client listens and drops
// what a program raises. Put in the test prefix's system folder and loaded
// by the program alone (it loads the core from there), it:
//   - says a client listens, so that the program raises its events;
//   - logs every event, property change and notification the program
//     raises to the file UIA_STANDIN_LOG names, a line each, with the
//     element it came from and that element's ancestry up to the window;
//   - acts on an element on the program's own thread when a check asks it
//     to through WM_GETOBJECT (uiastandin.h), as Windows' core calls a
//     program's providers when a screen reader asks.
// What it cannot show is what Windows' core and a screen reader make of
// all this: only that the program raises it, and how.

#include <windows.h>

#include <oleauto.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "uiastandin.h"

// The two patterns' interfaces, as Windows' SDK declares them. Outside the
// unnamed namespace: there the compiler would know that nothing implements
// them, and would take every call for a call of a pure virtual function.
namespace standin {
struct ToggleProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ToggleState(int* state) = 0;
};
constexpr GUID IID_ToggleProvider = {0x56d00bd0, 0xc4f4, 0x433c, {0xa8, 0x36, 0x1a, 0x52, 0xa5, 0x7e, 0x08, 0x92}};
struct InvokeProvider : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
constexpr GUID IID_InvokeProvider = {0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};
} // namespace standin
using standin::IID_InvokeProvider;
using standin::IID_ToggleProvider;
using standin::InvokeProvider;
using standin::ToggleProvider;

namespace {

// The patterns asked for, as Windows' SDK declares them.
constexpr PATTERNID InvokePattern = 10000;
constexpr PATTERNID TogglePattern = 10015;
constexpr PROPERTYID ControlTypeProperty = 30003;
constexpr PROPERTYID NameProperty = 30005;
constexpr LONG RootObjectId = -25;

template <class T> struct Held {
    T* P = nullptr;
    Held() = default;
    explicit Held(T* p) : P(p) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (P)
            P->Release();
    }
    T* operator->() const { return P; }
    explicit operator bool() const { return P != nullptr; }
};

void Log(const std::wstring& line)
{
    const char* path = std::getenv("UIA_STANDIN_LOG");
    if (!path)
        return;
    if (std::FILE* file = std::fopen(path, "ab")) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(std::size_t(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), utf8.data(), size, nullptr, nullptr);
        utf8 += '\n';
        std::fwrite(utf8.data(), 1, utf8.size(), file);
        std::fclose(file);
    }
}

std::wstring Property(IRawElementProviderSimple* element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    std::wstring text;
    if (SUCCEEDED(element->GetPropertyValue(id, &value))) {
        if (value.vt == VT_BSTR && value.bstrVal)
            text = value.bstrVal;
        else if (value.vt == VT_I4)
            text = std::to_wstring(value.lVal);
    }
    VariantClear(&value);
    return text;
}

const wchar_t* ControlTypeName(const std::wstring& id)
{
    static const struct {
        const wchar_t* Id;
        const wchar_t* Name;
    } names[] = {{L"50000", L"Button"}, {L"50002", L"CheckBox"}, {L"50006", L"Image"}, {L"50020", L"Text"},
        {L"50026", L"Group"}, {L"50032", L"Window"}, {L"50033", L"Pane"}};
    for (const auto& [known, name] : names)
        if (id == known)
            return name;
    return nullptr;
}

std::wstring Named(IRawElementProviderSimple* element)
{
    const std::wstring type = Property(element, ControlTypeProperty);
    const wchar_t* name = ControlTypeName(type);
    return (name ? name : L"control type " + type) + L" \"" + Property(element, NameProperty) + L"\"";
}

// "CheckBox "Grid 1, number 7" in Group "Grid 1" in Window "..." (root)":
// root when the last is the window's own root, which a client reaches from
// the window.
std::wstring Described(IRawElementProviderSimple* element)
{
    std::wstring text = Named(element);
    IRawElementProviderFragment* fragment = nullptr;
    if (FAILED(element->QueryInterface(IID_IRawElementProviderFragment, reinterpret_cast<void**>(&fragment))))
        return text + L" (no fragment)";
    for (int depth = 0; fragment && depth < 16; ++depth) {
        IRawElementProviderFragment* parent = nullptr;
        if (FAILED(fragment->Navigate(NavigateDirection_Parent, &parent)) || !parent) {
            IRawElementProviderFragmentRoot* root = nullptr;
            if (SUCCEEDED(
                    fragment->QueryInterface(IID_IRawElementProviderFragmentRoot, reinterpret_cast<void**>(&root)))) {
                text += L" (root)";
                root->Release();
            }
            break;
        }
        fragment->Release();
        fragment = parent;
        IRawElementProviderSimple* simple = nullptr;
        if (SUCCEEDED(fragment->QueryInterface(IID_IRawElementProviderSimple, reinterpret_cast<void**>(&simple)))) {
            text += L" in " + Named(simple);
            simple->Release();
        }
    }
    if (fragment)
        fragment->Release();
    return text;
}

// The element under `from` (itself included) named `name`, held.
IRawElementProviderFragment* Find(IRawElementProviderFragment* from, const std::wstring& name, int depth = 0)
{
    IRawElementProviderSimple* simple = nullptr;
    if (SUCCEEDED(from->QueryInterface(IID_IRawElementProviderSimple, reinterpret_cast<void**>(&simple)))) {
        const bool found = Property(simple, NameProperty) == name;
        simple->Release();
        if (found) {
            from->AddRef();
            return from;
        }
    }
    if (depth > 16)
        return nullptr;
    IRawElementProviderFragment* child = nullptr;
    from->Navigate(NavigateDirection_FirstChild, &child);
    while (child) {
        if (IRawElementProviderFragment* found = Find(child, name, depth + 1)) {
            child->Release();
            return found;
        }
        IRawElementProviderFragment* next = nullptr;
        child->Navigate(NavigateDirection_NextSibling, &next);
        child->Release();
        child = next;
    }
    return nullptr;
}

template <class T> T* Pattern(IRawElementProviderFragment* element, PATTERNID id, const GUID& iid)
{
    IRawElementProviderSimple* simple = nullptr;
    if (FAILED(element->QueryInterface(IID_IRawElementProviderSimple, reinterpret_cast<void**>(&simple))))
        return nullptr;
    IUnknown* pattern = nullptr;
    simple->GetPatternProvider(id, &pattern);
    simple->Release();
    if (!pattern)
        return nullptr;
    T* typed = nullptr;
    pattern->QueryInterface(iid, reinterpret_cast<void**>(&typed));
    pattern->Release();
    return typed;
}

LRESULT ToggleStateOf(IRawElementProviderFragment* element)
{
    Held toggle(Pattern<ToggleProvider>(element, TogglePattern, IID_ToggleProvider));
    int state = 0;
    if (!toggle)
        return StandinNoSuchPattern;
    if (FAILED(toggle->get_ToggleState(&state)))
        return StandinCallFailed;
    return state == 0 ? StandinOff : state == 1 ? StandinOn : StandinIndeterminate;
}

LRESULT Act(IRawElementProviderSimple* root, TStandinRequest request, const std::wstring& name)
{
    IRawElementProviderFragment* top = nullptr;
    if (FAILED(root->QueryInterface(IID_IRawElementProviderFragment, reinterpret_cast<void**>(&top))))
        return StandinNoSuchElement;
    Held held(top);
    Held element(Find(top, name));
    if (!element)
        return StandinNoSuchElement;
    // Runs pattern P's `call` on the element, then answers its toggle state.
    auto run
        = [&]<class P>(PATTERNID id, const GUID& iid, const wchar_t* verb, HRESULT (STDMETHODCALLTYPE P::*call)()) {
              Held pattern(Pattern<P>(element.P, id, iid));
              if (!pattern)
                  return LRESULT(StandinNoSuchPattern);
              Log(verb + (L" \"" + name + L"\""));
              return FAILED((pattern.P->*call)()) ? LRESULT(StandinCallFailed) : ToggleStateOf(element.P);
          };
    switch (request) {
    case TStandinRequest::ToggleState:
        return ToggleStateOf(element.P);
    case TStandinRequest::Toggle:
        return run(TogglePattern, IID_ToggleProvider, L"toggle", &ToggleProvider::Toggle);
    case TStandinRequest::Invoke:
        return run(InvokePattern, IID_InvokeProvider, L"invoke", &InvokeProvider::Invoke);
    }
    return StandinUnknownRequest;
}

std::wstring ValueText(const VARIANT& value)
{
    if (value.vt == VT_BSTR && value.bstrVal)
        return L"\"" + std::wstring(value.bstrVal) + L"\"";
    if (value.vt == VT_I4)
        return std::to_wstring(value.lVal);
    if (value.vt == VT_BOOL)
        return value.boolVal ? L"true" : L"false";
    if (value.vt == VT_EMPTY)
        return L"empty";
    return L"(type " + std::to_wstring(value.vt) + L")";
}

} // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

__declspec(dllexport) LRESULT WINAPI UiaReturnRawElementProvider(
    HWND, WPARAM wParam, LPARAM lParam, IRawElementProviderSimple* element)
{
    const auto asked = std::uint64_t(wParam);
    // An object id is 32 bits wide, however wide lParam.
    if (LONG(lParam) != RootObjectId || !element || asked >> 32 != StandinMagic)
        return 0;
    wchar_t name[256] = {};
    if (!GlobalGetAtomNameW(ATOM(asked & 0xFFFF), name, 256))
        return StandinNoSuchElement;
    return Act(element, TStandinRequest((asked >> 16) & 0xFFFF), name);
}

__declspec(dllexport) HRESULT WINAPI UiaHostProviderFromHwnd(HWND, IRawElementProviderSimple** provider)
{
    if (!provider)
        return E_INVALIDARG;
    *provider = nullptr;
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple* element, EVENTID id)
{
    if (element)
        Log(L"event " + std::to_wstring(id) + L" from " + Described(element));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(
    IRawElementProviderSimple* element, PROPERTYID id, VARIANT, VARIANT value)
{
    if (element)
        Log(L"property " + std::to_wstring(id) + L" = " + ValueText(value) + L" on " + Described(element));
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseNotificationEvent(
    IRawElementProviderSimple* element, int, int, BSTR text, BSTR)
{
    if (element)
        Log(L"notification \"" + std::wstring(text ? text : L"") + L"\" from " + Described(element));
    return S_OK;
}

} // extern "C"
