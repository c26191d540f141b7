#pragma once

#include <cstddef>
#include <cstdint>

// One world file as bytes through the whole engine: the loader, the three
// post-load passes, the viewport and a few frames with key events. Any
// crash, hang, leak or out-of-range access is a finding.
int fuzzWorld(const uint8_t* data, size_t size);
