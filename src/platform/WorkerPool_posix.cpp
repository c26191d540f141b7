#include "platform/WorkerPool.h"

#include <algorithm>

#include <sched.h>

// The processors this process may run on (a CPU set or affinity mask can
// leave fewer than the machine has).
int32_t WorkerPool::hardwareThreads()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A WebAssembly build without threads aborts on the first one it starts.
    return 1;
#elif defined(__EMSCRIPTEN__)
    // The browser's count of logical processors, the caller and the workers
    // the program starts with at most (CORVANE_WASM_WORKERS, set where the
    // build asks for them): a thread beyond those would wait for a worker
    // that only the page's event loop can start, while its caller waits.
    return std::clamp(int32_t(std::thread::hardware_concurrency()), 1, CORVANE_WASM_WORKERS + 1);
#else
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return CPU_COUNT(&allowed);
    }
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
#endif
}
