// QuickDraw pictures (PICT) between memory and pixel blocks, by the layer's own code: the
// reader draws the bitmap opcodes of version 1 and 2 pictures (BitsRect, PackBitsRect and
// their region forms, DirectBitsRect and its region form, and QuickTime-compressed JPEG)
// onto a white canvas of the picture's frame; the writer makes a version 2 picture of one
// 32-bit DirectBitsRect with packed components.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImagePixels.h"

// Whether the bytes hold a picture, with or without the 512-byte file header: a picture
// size, a frame and the version 1 or version 2 opening.
bool IsPictData(const unsigned char* data, size_t size);

// False for damaged or truncated pictures (an opcode that runs past the end, no end opcode,
// unknown pixel layouts, colour patterns), for frames or bitmaps that ImageSizeAcceptable
// refuses, for pictures in which no bitmap was drawn, or for too little memory. out is left
// empty on failure. Drawing other than bitmaps (lines, shapes, text) is skipped. Packed rows
// whose lengths do not read in the size that the row bytes give (two bytes past 250) are
// read again with the other size, as some writers size them by the packed row.
bool DecodePict(const unsigned char* data, size_t size, uint64_t maxPixels, ImagePixels* out);

// Writes a file: the 512-byte header of zeros, then the picture, with packed-row lengths of
// two bytes when the row bytes pass 250 and one byte otherwise. False for an empty block,
// a width over cMaxPictWidth or too little memory.
bool EncodePict(const ImagePixels& pixels, EncodedImage* out);

// A 32-bit pixel map's row bytes must fit in 14 bits.
constexpr int32_t cMaxPictWidth = 0x3FFF / 4;

// PackBits as QuickDraw uses it: a flag byte n from 0 to 127 is followed by n + 1 literal
// units, from -1 to -127 by one unit repeated 1 - n times; -128 is skipped. A unit is one
// byte, or two bytes for 16-bit pixels.
size_t PackBitsBound(size_t length);
// Packs byte units; out must hold PackBitsBound(length) bytes. Returns the packed length.
size_t PackBits(const unsigned char* in, size_t length, unsigned char* out);
// Unpacks until out is full, reading no more than inLength bytes; false when the input
// ends first or a run would overflow out.
bool UnpackBits(const unsigned char* in, size_t inLength, unsigned char* out, size_t outLength,
                size_t unitBytes);
