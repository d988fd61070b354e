#pragma once

#include <QFont>

// The window's fonts, by character height in pixels so that no screen's
// dots per inch changes them. The 1990s Windows faces come first; where a
// system lacks them, metric-compatible Liberation faces stand in, then DejaVu.
[[nodiscard]] QFont SansSerifFont(int pixelHeight);
[[nodiscard]] QFont SerifFont(int pixelHeight);
