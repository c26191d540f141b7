#include "platform/WorkerPool.h"

#include <algorithm>
#include <bit>

#include <windows.h>

// The processors of the process's affinity mask (start /affinity, a job
// object or another program can leave fewer than the machine has). The mask
// covers the process's processor group, up to 64 processors.
int32_t WorkerPool::hardwareThreads()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return std::popcount(uint64_t(process));
    }
    return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}
