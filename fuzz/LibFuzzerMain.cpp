// The libFuzzer entry point (clang, -fsanitize=fuzzer).
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzWorld(data, size); }
