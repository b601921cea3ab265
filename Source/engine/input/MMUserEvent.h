// MMUserEvent: an application-defined stage event; acts ignore it unless they say
// otherwise.
#pragma once

#include <cstdint>

struct MMUserEvent {
    int32_t time = 0; // application time in milliseconds
};
