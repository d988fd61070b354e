#pragma once

// How a check asks the UI Automation stand-in (uiastandin.cpp) to act on
// an element from inside the program, on the program's own thread, as
// Windows' own core calls a program's providers: a WM_GETOBJECT to the
// window, asking for its root object, whose wParam carries the request.
// Windows' core passes wParam on untouched to UiaReturnRawElementProvider.
//   wParam = StandinMagic << 32 | request << 16 | a global atom naming the
//            element
// The answer is the message's result: a TStandinAnswer.

#include <cstdint>

enum class TStandinRequest : std::uint16_t {
    ToggleState = 1, // read the element's toggle state
    Toggle = 2,      // its Toggle pattern's Toggle
    Invoke = 3,      // its Invoke pattern's Invoke
};

enum TStandinAnswer : std::intptr_t {
    StandinOff = 100,
    StandinOn = 101,
    StandinIndeterminate = 102,
    StandinNoSuchElement = -1,
    StandinNoSuchPattern = -2,
    StandinCallFailed = -3,
    StandinUnknownRequest = -4,
};

inline constexpr std::uint64_t StandinMagic = 0x55494153; // "UIAS"

inline constexpr std::uint64_t StandinWParam(TStandinRequest request, std::uint16_t atom)
{
    return StandinMagic << 32 | std::uint64_t(request) << 16 | atom;
}
