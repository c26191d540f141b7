#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// Sleeping on a 32-bit atomic word until another thread changes it and wakes
// its sleepers: the kernel's own wait on an address (Linux: a futex, through
// C++20's atomic wait; Windows: WaitOnAddress; a browser: Atomics.wait), so a sleeper costs nothing
// and a wake-up reaches it at once. The C++ runtime of MinGW builds its
// atomic waits from a shared table of condition variables instead, which can
// lose a wake-up and leave a sleeper waiting forever.

// Returns once the word no longer holds `value` (at once if it does not).
void waitWhileEquals(const std::atomic<uint32_t>& word, uint32_t value);
// Wakes every thread sleeping on the word, or one of them.
void wakeAll(std::atomic<uint32_t>& word);
void wakeOne(std::atomic<uint32_t>& word);

}  // namespace platform
