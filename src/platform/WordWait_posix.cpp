#include "platform/WordWait.h"

namespace platform {

void waitWhileEquals(const std::atomic<uint32_t>& word, uint32_t value) { word.wait(value); }

void wakeAll(std::atomic<uint32_t>& word) { word.notify_all(); }

void wakeOne(std::atomic<uint32_t>& word) { word.notify_one(); }

}  // namespace platform
