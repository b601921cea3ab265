// MMKeyEvent: a key for the focused component: a virtual key, or 0 when the character
// byte is the key, and the second byte of a double-byte character.
#pragma once

#include <cstdint>

struct MMKeyEvent {
    int32_t time = 0; // application time in milliseconds
    uint16_t virtualKey = 0;
    uint8_t character = 0;
    uint8_t secondByte = 0;
};
