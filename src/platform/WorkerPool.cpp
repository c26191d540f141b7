#include "platform/WorkerPool.h"

#include <algorithm>

WorkerPool::WorkerPool(int32_t parts)
{
    for (int32_t part = 1; part < parts; ++part) {
        threads.emplace_back([this, part] { serve(part); });
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    started.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void WorkerPool::run(const std::function<void(int32_t)>& work)
{
    if (threads.empty()) {
        work(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = &work;
        running = int32_t(threads.size());
        ++generation;
    }
    started.notify_all();
    work(0);
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return running == 0; });
    job = nullptr;
}

int32_t WorkerPool::hardwareThreads() { return int32_t(std::max(1u, std::thread::hardware_concurrency())); }

void WorkerPool::serve(int32_t part)
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        started.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) {
            return;
        }
        seen = generation;
        const std::function<void(int32_t)>& work = *job;
        lock.unlock();
        work(part);
        lock.lock();
        if (--running == 0) {
            finished.notify_one();
        }
    }
}
