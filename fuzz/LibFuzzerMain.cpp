// The libFuzzer entry point (clang, -fsanitize=fuzzer), built once per
// target: CORVANE_FUZZ_TARGET names it (FuzzTargets.h).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTarget* const target = findFuzzTarget(CORVANE_FUZZ_TARGET);
    return target->run(data, size);
}
