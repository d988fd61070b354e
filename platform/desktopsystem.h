#pragma once

#include <QByteArray>
#include <cstddef>

// What the start-up code asks of the operating system it runs on, one
// source file per system (desktop_linux.cpp, desktop_windows.cpp); the
// rest of it (desktop.cpp) is the same everywhere. Inside the platform
// library only.
namespace DesktopSystem {

// Holds back whatever is written to standard error, from Qt or the
// libraries under it, until ReleaseStandardError passes it on; should the
// process die meanwhile, it is passed on first. Does nothing where nothing
// below Qt writes there on the way.
void HoldStandardError();
void ReleaseStandardError();

// What has been held back so far; empty where nothing is.
[[nodiscard]] QByteArray HeldBackSoFar();

// Whether the window is to be drawn at the scale the desktop asks
// (X11ScaleFactor), rather than scaled by the system (a Wayland
// compositor, Windows).
[[nodiscard]] bool DrawsAtDesktopScale();

// Writes `line` to the real standard error, held back or not. Safe where
// little else is.
void Say(const char* line, std::size_t length) noexcept;

} // namespace DesktopSystem
