#include "platform/WorkerPool.h"

#include <algorithm>

#include <sched.h>

// The processors this process may run on (a CPU set or affinity mask can
// leave fewer than the machine has).
int32_t WorkerPool::hardwareThreads()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return CPU_COUNT(&allowed);
    }
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}
