// Compiled as another module's source by the layering test; must not find the header.
#include "accessible/accessible.h"
