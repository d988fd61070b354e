#pragma once

class QWidget;

// The least window that does the program's drawing of text: the program's
// size, holding only the "Rastgele" push button in its 24-pixel font, where the
// program has it. What the benchmarks measure the program against.
QWidget* MakeFloorWindow();
