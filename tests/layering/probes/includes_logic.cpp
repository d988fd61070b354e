// Compiled as the window's source by the layering test: the window may use the sheet.
#include "logic/couponsheet.h"

int ProbeGridCount()
{
    return GridCount;
}
