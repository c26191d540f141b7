#include "render/Text.h"

#include <cstring>

// The buffer is kept for a string that fits and replaced by a larger one for
// a longer string; either way the line goes back to (10, 10).
void Text::setText(const char* s)
{
    if (!s) {
        return;
    }
    const size_t length = std::strlen(s);
    if (!text || size_t(capacity) < length) {
        capacity = int32_t(length);
        text = std::make_unique<char[]>(length + 1);
    }
    std::memcpy(text.get(), s, length + 1);
    x = 10;
    y = 10;
}
