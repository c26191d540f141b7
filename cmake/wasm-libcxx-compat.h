#pragma once

// Forced into every C++ source of the WebAssembly build (cmake/WebAssembly.cmake):
// the C++ library of Debian's Emscripten predates std::bit_cast, which the
// compiler itself already provides as a builtin.
#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
