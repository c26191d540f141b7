#pragma once

#include <cstdint>
#include <memory>

// One line of the text overlay and where it is drawn.
class Text {
public:
    Text() = default;
    virtual ~Text() = default;

    // Copies s (null changes nothing) and puts the line at (10, 10).
    void setText(const char* s);
    const char* string() const { return text.get(); }

    int32_t x = 0;
    int32_t y = 0;
    std::unique_ptr<char[]> text;
    int32_t capacity = 0;
};
