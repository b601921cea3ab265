// The two blitters written out by hand: 1:1 from an 8-bit source through its colour map
// into XRGB (the entry unchanged, T included) and into RGBX (A = 255 whatever the entry's T).
#pragma once

#include "UUBitmap.h"
#include "UUBlitRequest.h"

void UUBlitScalar_Normal_8BIT_XRGB_Opaque(UUImageDescription const& source,
                                          UUBitmap const& destination,
                                          UUBlitRequest const& request);
void UUBlitScalar_Normal_8BIT_RGBX_Opaque(UUImageDescription const& source,
                                          UUBitmap const& destination,
                                          UUBlitRequest const& request);
