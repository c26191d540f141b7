#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The fuzz targets by name: "world" (the loader and the first frames,
// FuzzWorld.h) and the tools' readers (FuzzTools.h). Each has its corpus in
// fuzz/corpus (world) or fuzz/corpus-NAME.
struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

// Null for a name no target has.
const FuzzTarget* findFuzzTarget(std::string_view name);
