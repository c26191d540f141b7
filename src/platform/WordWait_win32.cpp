#include "platform/WordWait.h"

#include <windows.h>

namespace platform {

namespace {

// The atomic's own storage: a lock-free std::atomic<uint32_t> is the word itself.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

volatile void* addressOf(const std::atomic<uint32_t>& word)
{
    return const_cast<std::atomic<uint32_t>*>(&word);
}

}  // namespace

// WaitOnAddress may return without a change (a wake meant for another value,
// or none at all), so the word is read again each time.
void waitWhileEquals(const std::atomic<uint32_t>& word, uint32_t value)
{
    while (word.load() == value) {
        WaitOnAddress(addressOf(word), &value, sizeof value, INFINITE);
    }
}

void wakeAll(std::atomic<uint32_t>& word) { WakeByAddressAll(const_cast<void*>(addressOf(word))); }

void wakeOne(std::atomic<uint32_t>& word) { WakeByAddressSingle(const_cast<void*>(addressOf(word))); }

}  // namespace platform
