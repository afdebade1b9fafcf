#pragma once
// The vector instructions the drawing code is compiled for beside plain C++. Where the compiler has
// them, VECTOR_PATHS is defined, the intrinsics are included, and a function marked AVX2_FN or
// AVX512_FN (AVX2_INLINE, AVX512_INLINE: always inlined) is compiled for those instructions; which
// functions run is chosen by CurrentDrawPath().
#if defined(__x86_64__) && defined(__GNUC__)
#define VECTOR_PATHS 1

// GCC 12's AVX-512 header starts some results from a deliberately undefined vector and then warns
// about it wherever those are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

// The AVX-512 functions use what the AVX-512 path asks of the processor: F, BW, DQ and VL.
#define AVX2_FN __attribute__((target("avx2")))
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define AVX512_FN __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl")))
#define AVX512_INLINE __attribute__((target("avx2,avx512f,avx512bw,avx512dq,avx512vl"), always_inline)) inline
#endif
