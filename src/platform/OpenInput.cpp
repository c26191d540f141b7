/*
 * Closes the stream on destruction, unless release has handed it over.
 */
#include "platform/OpenInput.h"

#include <utility>

namespace platform {

OpenInput::~OpenInput()
{
    if (stream) std::fclose(stream);
}

std::FILE* OpenInput::release() { return std::exchange(stream, nullptr); }

}  // namespace platform
