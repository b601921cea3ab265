// The standard resource templates turned to machine order, private to the Resource Manager
// stand-in. No library backs it: each template's big-endian layout is swapped by the layer's
// own code.
#pragma once

#include <cstdint>

#include "ResourceManager.h"

namespace ResourceManagerInternal {

// Swaps the fields of a loaded 'WIND', 'DLOG', 'CNTL', 'DITL', 'MBAR', 'MENU', 'vers' or
// 'CURS' in place; other types, and the bytes past a template's end, are left as they are.
void SwapToMachineOrder(ResType type, char* data, int32_t size);

} // namespace ResourceManagerInternal
