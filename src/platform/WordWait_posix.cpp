#include "platform/WordWait.h"

#if defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten/threading.h>

#include <climits>
#include <cmath>
#endif

namespace platform {

#if defined(__EMSCRIPTEN_PTHREADS__)

// Emscripten's C++ library has no wait on an address of its own: its atomic
// wait polls with sleeps that grow to 8 ms and its notify does nothing, so a
// pool thread that slept woke up to milliseconds late; the browser's own wait
// (Atomics.wait, what emscripten's futex is) wakes at once.
void waitWhileEquals(const std::atomic<uint32_t>& word, uint32_t value)
{
    while (word.load() == value) {
        emscripten_futex_wait(const_cast<std::atomic<uint32_t>*>(&word), value, INFINITY);
    }
}

void wakeAll(std::atomic<uint32_t>& word) { emscripten_futex_wake(&word, INT_MAX); }

void wakeOne(std::atomic<uint32_t>& word) { emscripten_futex_wake(&word, 1); }

#else

void waitWhileEquals(const std::atomic<uint32_t>& word, uint32_t value) { word.wait(value); }

void wakeAll(std::atomic<uint32_t>& word) { word.notify_all(); }

void wakeOne(std::atomic<uint32_t>& word) { word.notify_one(); }

#endif

}  // namespace platform
