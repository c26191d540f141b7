#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Vectors of four and eight 32-bit lanes for the span loop and the surface
// fill, and the few operations they need that the compiler's vector types do
// not give directly (lane masks as bits, transposes, gathers, byte stores).
//
// The arithmetic is written with GCC vector types, so each operation is one
// exact IEEE operation per lane on any processor. Where the processor is known
// at build time, a handful of the helpers below use its instructions (SSE2,
// AVX2, WebAssembly's 128-bit SIMD); everywhere else, or when
// CORVANE_PORTABLE_LANES is defined, they are plain loops over the lanes. All
// give the same bits.
//
// Everything here has internal linkage: a source compiled for 8-lane
// instructions includes this header too, and its copies of these functions
// must not stand in for the baseline ones at link time.

#if !defined(CORVANE_PORTABLE_LANES) && defined(__SSE2__)
#define CORVANE_LANES_SSE2 1
#include <immintrin.h>
#if defined(__AVX2__)
#define CORVANE_LANES_AVX2 1
#endif
#endif

// WebAssembly has no 256-bit vectors: an 8-lane vector is two 128-bit ones,
// which the helpers below take apart into halves (only clang targets it, and
// its vector shuffles do that without a trip through memory). The span loop
// runs groups of four there (wideSpanRuns); the surface fill's groups of
// eight use the halves.
#if !defined(CORVANE_PORTABLE_LANES) && defined(__wasm_simd128__)
#define CORVANE_LANES_WASM 1
#include <wasm_simd128.h>
#endif

static_assert(std::endian::native == std::endian::little, "texel words are read as little-endian");

// The 8-lane vectors are passed by value between these inline functions in
// sources built for the baseline too; with internal linkage nothing outside
// sees that calling convention.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace lanes {
namespace {

using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));
using Int8 = int32_t __attribute__((vector_size(32)));
using Short8 = uint16_t __attribute__((vector_size(16)));
using Short16 = uint16_t __attribute__((vector_size(32)));

// The vector types of one lane count.
template <int count>
struct Width;
template <>
struct Width<4> {
    using Float = Float4;
    using Int = Int4;
    // The same bytes as 16-bit lanes.
    using Short = Short8;
};
template <>
struct Width<8> {
    using Float = Float8;
    using Int = Int8;
    using Short = Short16;
};

#if defined(CORVANE_LANES_WASM)
inline Int4 lowHalf(Int8 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }
inline Int4 highHalf(Int8 v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }
inline Int8 joined(Int4 low, Int4 high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7); }
#endif

// Whether the sources built for 8 lanes (named *_wide.cpp) may run here: on
// x86 they use instructions beyond the baseline, elsewhere they are plain
// vector code.
inline bool wideLanesRun()
{
#if (defined(__x86_64__) || defined(__i386__)) && !defined(CORVANE_PORTABLE_LANES)
    return __builtin_cpu_supports("avx2");
#else
    return true;
#endif
}

template <class V>
inline V load(const void* from)
{
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class V>
inline void store(void* to, const V& v)
{
    std::memcpy(to, &v, sizeof v);
}

// The plain forms of the helpers below, lane by lane.
template <int count, class Int>
inline int bitsByLane(Int mask)
{
    int bits = 0;
    for (int k = 0; k < count; ++k) {
        bits |= (mask[k] != 0 ? 1 : 0) << k;
    }
    return bits;
}

template <int count, class Int>
inline Int bytesByLane(uint64_t bytes)
{
    Int lanes;
    for (int k = 0; k < count; ++k) {
        lanes[k] = int32_t((bytes >> (8 * k)) & 0xff);
    }
    return lanes;
}

// Lane k of `mask` (all ones or zero) as bit k.
inline int bitsOf(Int4 mask)
{
#if defined(CORVANE_LANES_SSE2)
    return _mm_movemask_ps(__m128(mask));
#elif defined(CORVANE_LANES_WASM)
    return int(wasm_i32x4_bitmask(v128_t(mask)));
#else
    return bitsByLane<4>(mask);
#endif
}

inline int bitsOf(Int8 mask)
{
#if defined(CORVANE_LANES_AVX2)
    return _mm256_movemask_ps(__m256(mask));
#else
    return bitsByLane<8>(mask);
#endif
}

// Lane by lane: a where the mask is set, b elsewhere.
template <class Float, class Int>
inline Float select(Int mask, Float a, Float b)
{
    return Float((mask & Int(a)) | (~mask & Int(b)));
}

// Truncation towards zero of the lanes set in `inside`, as a float's
// conversion to int32_t; the others are left undefined. The processor's own
// conversion defines every lane (out of range gives INT32_MIN), so only plain
// code masks the others off first, where their conversion would not be defined.
inline Int4 truncateInside(Float4 v, Int4 inside)
{
#if defined(CORVANE_LANES_SSE2)
    (void)inside;
    return Int4(_mm_cvttps_epi32(v));
#elif defined(CORVANE_LANES_WASM)
    // Saturating, so defined in every lane.
    (void)inside;
    return Int4(wasm_i32x4_trunc_sat_f32x4(v128_t(v)));
#else
    return __builtin_convertvector(select(inside, v, Float4{}), Int4);
#endif
}

inline Int8 truncateInside(Float8 v, Int8 inside)
{
#if defined(CORVANE_LANES_AVX2)
    (void)inside;
    return Int8(_mm256_cvttps_epi32(v));
#else
    return __builtin_convertvector(select(inside, v, Float8{}), Int8);
#endif
}

template <int count, class Float>
inline void transposeByLane(const Float4* p, Float& x, Float& y, Float& z)
{
    for (int k = 0; k < count; ++k) {
        x[k] = p[k][0];
        y[k] = p[k][1];
        z[k] = p[k][2];
    }
}

// count vectors (x, y, z, unused) as one vector per quantity.
inline void transpose(const Float4* p, Float4& x, Float4& y, Float4& z)
{
#if defined(CORVANE_LANES_SSE2)
    __m128 a = p[0];
    __m128 b = p[1];
    __m128 c = p[2];
    __m128 d = p[3];
    _MM_TRANSPOSE4_PS(a, b, c, d);
    x = a;
    y = b;
    z = c;
#elif defined(CORVANE_LANES_WASM)
    // As the SSE macro: pairs of rows interleaved, then their halves joined.
    const Float4 ab = __builtin_shufflevector(p[0], p[1], 0, 4, 1, 5);
    const Float4 cd = __builtin_shufflevector(p[2], p[3], 0, 4, 1, 5);
    const Float4 abHigh = __builtin_shufflevector(p[0], p[1], 2, 6, 3, 7);
    const Float4 cdHigh = __builtin_shufflevector(p[2], p[3], 2, 6, 3, 7);
    x = __builtin_shufflevector(ab, cd, 0, 1, 4, 5);
    y = __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
    z = __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
#else
    transposeByLane<4>(p, x, y, z);
#endif
}

inline void transpose(const Float4* p, Float8& x, Float8& y, Float8& z)
{
#if defined(CORVANE_LANES_AVX2)
    Float4 low[3];
    Float4 high[3];
    transpose(p, low[0], low[1], low[2]);
    transpose(p + 4, high[0], high[1], high[2]);
    x = _mm256_set_m128(high[0], low[0]);
    y = _mm256_set_m128(high[1], low[1]);
    z = _mm256_set_m128(high[2], low[2]);
#else
    transposeByLane<8>(p, x, y, z);
#endif
}

// The low `count` bytes of `bytes`, one per lane, as unsigned values.
inline Int4 bytesToLanes4(uint64_t bytes)
{
#if defined(CORVANE_LANES_SSE2)
    const __m128i zero = _mm_setzero_si128();
    return Int4(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(bytes)), zero), zero));
#elif defined(CORVANE_LANES_WASM)
    return Int4(wasm_u32x4_extend_low_u16x8(wasm_u16x8_extend_low_u8x16(wasm_i64x2_make(int64_t(bytes), 0))));
#else
    return bytesByLane<4, Int4>(bytes);
#endif
}

inline Int8 bytesToLanes8(uint64_t bytes)
{
#if defined(CORVANE_LANES_AVX2)
    return Int8(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(bytes))));
#elif defined(CORVANE_LANES_WASM)
    return joined(bytesToLanes4(bytes), bytesToLanes4(bytes >> 32));
#else
    return bytesByLane<8, Int8>(bytes);
#endif
}

template <int count>
inline typename Width<count>::Int bytesToLanes(uint64_t bytes)
{
    if constexpr (count == 4) {
        return bytesToLanes4(bytes);
    } else {
        return bytesToLanes8(bytes);
    }
}

// The first `count` bytes from `from` (at most 8), little-endian.
inline uint64_t loadBytes(const uint8_t* from, int count)
{
    uint64_t bytes = 0;
    std::memcpy(&bytes, from, size_t(count));
    return bytes;
}

// Four bytes from base + offset[k] into lane k.
template <int count, class Int>
inline Int gatherByLane(const uint8_t* base, Int offsets)
{
    // Lane by lane through a plain word: not every compiler lets a vector
    // element's address be taken.
    Int words;
    for (int k = 0; k < count; ++k) {
        int32_t word;
        std::memcpy(&word, base + offsets[k], 4);
        words[k] = word;
    }
    return words;
}

inline Int4 gather(const uint8_t* base, Int4 offsets)
{
#if defined(CORVANE_LANES_WASM)
    // Each word straight into its lane: the plain loop's trip through memory
    // (four small stores, then one wide load of them) stalls the processor.
    const v128_t at = v128_t(offsets);
    v128_t words = wasm_v128_load32_zero(base + wasm_i32x4_extract_lane(at, 0));
    words = wasm_v128_load32_lane(base + wasm_i32x4_extract_lane(at, 1), words, 1);
    words = wasm_v128_load32_lane(base + wasm_i32x4_extract_lane(at, 2), words, 2);
    words = wasm_v128_load32_lane(base + wasm_i32x4_extract_lane(at, 3), words, 3);
    return Int4(words);
#else
    return gatherByLane<4>(base, offsets);
#endif
}

inline Int8 gather(const uint8_t* base, Int8 offsets)
{
#if defined(CORVANE_LANES_AVX2)
    return Int8(_mm256_i32gather_epi32(reinterpret_cast<const int*>(base), __m256i(offsets), 1));
#elif defined(CORVANE_LANES_WASM)
    return joined(gather(base, lowHalf(offsets)), gather(base, highHalf(offsets)));
#else
    return gatherByLane<8>(base, offsets);
#endif
}

constexpr uint64_t everyByte = 0x0101010101010101ull;
constexpr uint64_t lowSeven = 0x7f7f7f7f7f7f7f7full;
constexpr uint64_t topBits = 0x8080808080808080ull;

// The top bit of every byte of x that is not zero (and no other bit).
inline uint64_t nonZeroBytes(uint64_t x)
{
    return (((x & lowSeven) + lowSeven) | x) & topBits;
}

// Bit k set where byte k of `bytes` equals `value`, for the first `count`
// bytes. The top bits of the bytes are gathered by one multiplication: each
// lands in the top byte at its own position, and no two partial products
// share a bit, so nothing carries.
inline int bytesEqual(uint64_t bytes, uint8_t value, int count)
{
    const uint64_t equal = ~nonZeroBytes(bytes ^ (everyByte * value)) & topBits;
    const int bits = int((equal * 0x0002040810204081ull) >> 56);
    return bits & ((1 << count) - 1);
}

// The first three bytes of each word, in order (red, green, blue) or
// reversed (blue, green, red), packed into 3 * lanes bytes at `to`.
template <bool reversed>
inline void storeTriples(uint8_t* to, Int4 words)
{
#if defined(CORVANE_LANES_WASM)
    const v128_t v = v128_t(words);
    const v128_t packed = reversed ? wasm_i8x16_shuffle(v, v, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0)
                                   : wasm_i8x16_shuffle(v, v, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0);
    wasm_v128_store64_lane(to, packed, 0);
    wasm_v128_store32_lane(to + 8, packed, 2);
#else
    uint32_t triple[4];
    for (int k = 0; k < 4; ++k) {
        const uint32_t word = uint32_t(words[k]);
        triple[k] = reversed ? __builtin_bswap32(word) >> 8 : word & 0xffffffu;
    }
    const uint32_t packed[3] = {triple[0] | triple[1] << 24, triple[1] >> 8 | triple[2] << 16,
                                triple[2] >> 16 | triple[3] << 8};
    std::memcpy(to, packed, sizeof packed);
#endif
}

template <bool reversed>
inline void storeTriples(uint8_t* to, Int8 words)
{
#if defined(CORVANE_LANES_AVX2)
    // Per half: four words' three bytes in its first twelve bytes; the low
    // half's four spare bytes are overwritten by the high half.
    const __m256i order = reversed ? _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0,
                                                      6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                                   : _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2,
                                                      4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i packed = _mm256_shuffle_epi8(__m256i(words), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(packed));
    const __m128i upper = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 12), upper);
    const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(upper, 8));
    std::memcpy(to + 20, &last, 4);
#elif defined(CORVANE_LANES_WASM)
    // The first sixteen bytes from both halves, the last eight from the high one.
    const v128_t low = v128_t(lowHalf(words));
    const v128_t high = v128_t(highHalf(words));
    const v128_t first = reversed ? wasm_i8x16_shuffle(low, high, 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, 18, 17, 16, 22)
                                  : wasm_i8x16_shuffle(low, high, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20);
    const v128_t last = reversed ? wasm_i8x16_shuffle(high, high, 5, 4, 10, 9, 8, 14, 13, 12, 0, 0, 0, 0, 0, 0, 0, 0)
                                 : wasm_i8x16_shuffle(high, high, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0);
    wasm_v128_store(to, first);
    wasm_v128_store64_lane(to + 16, last, 0);
#else
    const Int4 low = {words[0], words[1], words[2], words[3]};
    const Int4 high = {words[4], words[5], words[6], words[7]};
    storeTriples<reversed>(to, low);
    storeTriples<reversed>(to + 12, high);
#endif
}

}  // namespace
}  // namespace lanes

#pragma GCC diagnostic pop
