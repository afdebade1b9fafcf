// Textured quads: a software rasteriser drawing a sprite as two triangles into the RGB565 back buffer,
// with Direct3D 7 style blend factors, colour keying and point or bilinear sampling.
//
// Colour arithmetic works on four 16-bit lanes packed in one 64-bit word: blue, green, red and the
// texel's coverage (255 for a texel that shows, 0 for a key texel), each 0..255. One 64-bit multiply
// scales all lanes at once; no lane ever exceeds 16 bits, so the lanes never spill into each other.
// The vector paths (AVX2, eight pixels at a time, and AVX-512, sixteen) do the same arithmetic.
//
// A quad keeps its texels as the sprite's RGB565 pixels in vertical pairs: 32-bit texel (x, y) holds
// the pixel (x, y) in its low half and (x, y + 1) in its high half, so the four texels a bilinear
// sample blends are one 64-bit read.
#include "platform/quads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "draw_internal.h"
#include "internal.h"
#include "vector_paths.h"

namespace {

using u64 = std::uint64_t;
constexpr u64 kLanes = 0x00FF00FF00FF00FFull;
constexpr u64 kColourLanes = 0x000000FF00FF00FFull;
constexpr u64 kLaneCarry = 0x0100010001000100ull;
constexpr u64 kHalf = 0x0080008000800080ull;

// Direct3D 7 blend numbers.
constexpr int kSrcColor = 3, kSrcAlpha = 5, kInvSrcAlpha = 6, kDestAlpha = 7, kInvDestAlpha = 8, kDestColor = 9;

// Textures larger than this per side are not drawn (keeps the 16.16 texel coordinates in range).
constexpr int kMaxTextureSide = 16384;
// Texel coordinates reach at most this far outside the texture, and step at most kMaxStep per pixel.
constexpr double kSlack = 8.0;
constexpr double kMaxStep = 8192.0;
// Corners farther out than this are treated as broken geometry.
constexpr double kMaxCoordinate = 1.0e7;
constexpr std::int32_t kOneTexel = 65536;

struct Texture {
    int width = 0, height = 0;
    std::uint64_t changes = 0;  // the sprite's change number the texels were made from
    std::uint16_t key = 0;
    // (width + 1) x height vertical pairs; the last column and the last row's lower half repeat the edge.
    std::vector<std::uint32_t> texels;
    // Per row of pixels, edge included (height + 1 rows), the first and last texel that is not key
    // (first > last when none).
    std::vector<std::int32_t> firstShown, lastShown;
    bool anyShown = false;
    // When no texel on the texture's rim shows: an octagon n . (u, v) <= outline[k] for the directions
    // n of kOutlineNormals, around every sample position, bilinear or point, that can show a texel.
    bool outlined = false;
    double outline[8] = {};
};

constexpr int kOutlineNormals[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

struct Quad {
    int sprite = 0;
    float width = 0, height = 0;  // the rectangle rotations turn
    float rotation = 0;           // degrees, clockwise
    float cx[4] = {}, cy[4] = {};  // top left, top right, bottom right, bottom left
    Texture texture;
};

struct Clip {
    int left = 0, top = 0, right = plat::kScreenWidth, bottom = plat::kScreenHeight;  // right and bottom excluded
};

struct State {
    std::unordered_map<int, Quad> quads;
    bool inScene = false;
    int source = kSrcAlpha, destination = kInvSrcAlpha;
    bool bilinear = false;
    Clip clip;
};

State& S() {
    static State s;
    return s;
}

bool ValidFactor(int f) {
    return f == kSrcColor || f == kSrcAlpha || f == kInvSrcAlpha || f == kDestAlpha || f == kInvDestAlpha ||
           f == kDestColor;
}

// At alpha 255 or 0 the alpha factors are exactly 1 or 0 (x * 255 / 255 rounds back to x), which
// DESTALPHA (read as 1) and INVDESTALPHA (0) say without arithmetic.
int PlainFactor(int f, unsigned alpha) {
    if (alpha == 255) return f == kSrcAlpha ? kDestAlpha : f == kInvSrcAlpha ? kInvDestAlpha : f;
    if (alpha == 0) return f == kSrcAlpha ? kInvDestAlpha : f == kInvSrcAlpha ? kDestAlpha : f;
    return f;
}

// Whether a pixel's old colour takes part in the blend of a texel that fully shows.
template <int SF, int DF>
constexpr bool kReadsDestination = SF == kDestColor || DF != kInvDestAlpha;

// 8-bit channels widened from 5 and 6 bits by repeating the top bits, so white is 255.
constexpr u64 Widen5(unsigned v) { return (v << 3) | (v >> 2); }
constexpr u64 Widen6(unsigned v) { return (v << 2) | (v >> 4); }

struct UnpackTables {
    u64 red[32], green[64], blue[32];
    std::uint32_t reciprocal[256];  // 255 * 65536 / coverage, for undoing premultiplied colour
    UnpackTables() {
        for (unsigned i = 0; i < 32; ++i) {
            red[i] = Widen5(i) << 32;
            blue[i] = Widen5(i);
        }
        for (unsigned i = 0; i < 64; ++i) green[i] = Widen6(i) << 16;
        reciprocal[0] = 0;
        for (unsigned c = 1; c < 256; ++c) reciprocal[c] = static_cast<std::uint32_t>((255u * 65536u + c / 2) / c);
    }
};
const UnpackTables kTables;

inline u64 Unpack(std::uint16_t p) {
    return kTables.red[p >> 11] | kTables.green[(p >> 5) & 63] | kTables.blue[p & 31];
}
// Truncates each 8-bit channel to its 5 or 6 bits, as every colour of the platform does.
inline std::uint16_t Pack(u64 x) {
    return static_cast<std::uint16_t>(((x >> 24) & 0xF800) | ((x >> 13) & 0x07E0) | ((x >> 3) & 0x001F));
}
// The four lanes of the pixel in the low half of a texel pair: a key pixel is black with coverage 0.
inline u64 Lanes(std::uint32_t texel, std::uint16_t key) {
    std::uint16_t p = static_cast<std::uint16_t>(texel);
    return p == key ? 0 : Unpack(p) | (u64{255} << 48);
}
// Each lane x/255 rounded to the nearest; exact for lanes up to 65535.
inline u64 Div255(u64 x) {
    x += kHalf;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}
// Lane by lane product of the three colour lanes.
inline u64 MulLanes(u64 a, u64 b) {
    return ((a & 0xFF) * (b & 0xFF)) | ((((a >> 16) & 0xFF) * ((b >> 16) & 0xFF)) << 16) |
           ((((a >> 32) & 0xFF) * ((b >> 32) & 0xFF)) << 32);
}
inline u64 SaturatingAdd(u64 a, u64 b) {
    u64 sum = a + b;
    u64 over = sum & kLaneCarry;
    return (sum | (over - (over >> 8))) & kLanes;
}

// factor x value, each lane rounded to 0..255. Alpha factors are scalars; colour factors lane-wise.
template <int F>
inline u64 Term(u64 value, u64 src, u64 dst, unsigned alpha) {
    if constexpr (F == kSrcColor) return Div255(MulLanes(value, src));
    if constexpr (F == kSrcAlpha) return Div255(value * alpha);
    if constexpr (F == kInvSrcAlpha) return Div255(value * (255 - alpha));
    if constexpr (F == kDestAlpha) return value;  // the back buffer has no alpha: it reads as 1.0
    if constexpr (F == kInvDestAlpha) return 0;
    if constexpr (F == kDestColor) return Div255(MulLanes(value, dst));
    return 0;
}

template <int SF, int DF>
inline u64 Blend(u64 src, u64 dst, unsigned alpha) {
    return SaturatingAdd(Term<SF>(src, src, dst, alpha), Term<DF>(dst, src, dst, alpha));
}

struct Span {
    std::uint16_t* out;
    int count;
    std::int32_t u, v, du, dv;  // texel coordinates, 16.16
};

struct Sampler {
    const std::uint32_t* texels;
    int stride;
    std::int32_t maxU, maxV;  // bilinear: largest 16.16 coordinate; point: largest texel index
    std::uint16_t key;
};

// How a span finds its texels: point or bilinear sampling, or a run, where pixel i shows texel i of
// one row from (u, v) on; the rasteriser picks a run only where both samplings give exactly that.
enum Fetching { kPoint, kBilinear, kRun, kFetchings };

template <int F>
inline u64 Fetch(const Sampler& t, std::int32_t u, std::int32_t v) {
    if constexpr (F == kBilinear) {
        std::int32_t cu = std::clamp(u, 0, t.maxU), cv = std::clamp(v, 0, t.maxV);
        const std::uint32_t* p = t.texels + static_cast<std::ptrdiff_t>(cv >> 16) * t.stride + (cu >> 16);
        u64 fu = (static_cast<std::uint32_t>(cu) >> 8) & 0xFF, fv = (static_cast<std::uint32_t>(cv) >> 8) & 0xFF;
        u64 top = ((Lanes(p[0], t.key) * (256 - fu) + Lanes(p[1], t.key) * fu) >> 8) & kLanes;
        u64 bottom = ((Lanes(p[0] >> 16, t.key) * (256 - fu) + Lanes(p[1] >> 16, t.key) * fu) >> 8) & kLanes;
        return ((top * (256 - fv) + bottom * fv) >> 8) & kLanes;
    } else if constexpr (F == kPoint) {
        std::int32_t x = std::clamp(u >> 16, 0, t.maxU), y = std::clamp(v >> 16, 0, t.maxV);
        return Lanes(t.texels[static_cast<std::ptrdiff_t>(y) * t.stride + x], t.key);
    } else {
        return Lanes(t.texels[static_cast<std::ptrdiff_t>(v >> 16) * t.stride + (u >> 16)], t.key);
    }
}

// Blends a sampled texel s (its four lanes) into the pixel at out.
template <int SF, int DF>
inline void Shade(std::uint16_t* out, u64 s, unsigned alpha) {
    unsigned coverage = static_cast<unsigned>(s >> 48);
    if (coverage == 0) return;
    u64 dst = Unpack(*out);
    u64 src = s & kColourLanes;
    if (coverage == 255) {
        *out = Pack(Blend<SF, DF>(src, dst, alpha));
    } else {
        // An edge against key texels: the filtered colour is premultiplied by its coverage.
        u64 r = kTables.reciprocal[coverage];
        u64 c = std::min<u64>(255, ((src & 0xFF) * r + 32768) >> 16) |
                (std::min<u64>(255, (((src >> 16) & 0xFF) * r + 32768) >> 16) << 16) |
                (std::min<u64>(255, (((src >> 32) & 0xFF) * r + 32768) >> 16) << 32);
        u64 blended = Blend<SF, DF>(c, dst, alpha);
        *out = Pack(Div255(blended * coverage + dst * (255 - coverage)));
    }
}

// Draws the spans of one triangle (they step alike), pixel by pixel.
template <int SF, int DF, int F>
void DrawSpans(const Span* spans, int n, const Sampler& t, unsigned alpha) {
    for (const Span& span : std::span(spans, n)) {
        std::int32_t u = span.u, v = span.v;
        for (int i = 0; i < span.count; ++i, u += span.du, v += span.dv)
            Shade<SF, DF>(span.out + i, Fetch<F>(t, u, v), alpha);
    }
}

#ifdef VECTOR_PATHS
// Eight pixels at a time with AVX2. Channels sit in 16-bit lanes, two per 32-bit pixel lane: "even"
// holds red (high) and blue (low), "odd" holds coverage (high) and green (low). Every step computes
// exactly what Fetch and Shade compute, so all paths give the same pixels.

AVX2_INLINE __m256i Div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
template <int F>
AVX2_INLINE __m256i TermX(__m256i value, __m256i src, __m256i dst, __m256i a, __m256i ia) {
    if constexpr (F == kSrcColor) return Div255x16(_mm256_mullo_epi16(value, src));
    if constexpr (F == kSrcAlpha) return Div255x16(_mm256_mullo_epi16(value, a));
    if constexpr (F == kInvSrcAlpha) return Div255x16(_mm256_mullo_epi16(value, ia));
    if constexpr (F == kDestAlpha) return value;
    if constexpr (F == kInvDestAlpha) return _mm256_setzero_si256();
    if constexpr (F == kDestColor) return Div255x16(_mm256_mullo_epi16(value, dst));
    return _mm256_setzero_si256();
}
template <int SF, int DF>
AVX2_INLINE __m256i BlendX(__m256i src, __m256i dst, __m256i a, __m256i ia) {
    __m256i sum = _mm256_add_epi16(TermX<SF>(src, src, dst, a, ia), TermX<DF>(dst, src, dst, a, ia));
    return _mm256_min_epu16(sum, _mm256_set1_epi16(255));
}

// Eight lanes of two texels each (low and high half) widened to their channels, each 0..255 in its
// 16-bit lane; a key texel is black with coverage 0.
struct ChannelsX {
    __m256i blue, green, red, coverage;
};
AVX2_INLINE ChannelsX WidenX(__m256i t, __m256i key) {
    const __m256i isKey = _mm256_cmpeq_epi16(t, key);
    auto widen = [&](__m256i c, int bits) AVX2_FN {
        const __m256i wide = _mm256_or_si256(_mm256_slli_epi16(c, 8 - bits), _mm256_srli_epi16(c, 2 * bits - 8));
        return _mm256_andnot_si256(isKey, wide);
    };
    return {widen(_mm256_and_si256(t, _mm256_set1_epi16(31)), 5),
            widen(_mm256_and_si256(_mm256_srli_epi16(t, 5), _mm256_set1_epi16(63)), 6),
            widen(_mm256_srli_epi16(t, 11), 5), _mm256_andnot_si256(isKey, _mm256_set1_epi16(255))};
}
// The texel in the low half of each lane, as the "even" and "odd" lanes.
AVX2_INLINE void SplitX(__m256i t, __m256i key, __m256i& even, __m256i& odd) {
    const ChannelsX c = WidenX(t, key);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    even = _mm256_or_si256(_mm256_slli_epi32(c.red, 16), _mm256_and_si256(c.blue, low));
    odd = _mm256_or_si256(_mm256_slli_epi32(c.coverage, 16), _mm256_and_si256(c.green, low));
}
// Bilinear blending of the pairs in `top` (texels (x, y) low, (x + 1, y) high) and `bottom`
// (the same one row down) with weights w = (256 - f) | f << 16 across and down, channel by channel:
// (a (256 - f) + b f) >> 8, as Fetch computes it.
AVX2_INLINE void BlendPairsX(__m256i top, __m256i bottom, __m256i key, __m256i across, __m256i down,
                             __m256i& even, __m256i& odd) {
    const ChannelsX t = WidenX(top, key), b = WidenX(bottom, key);
    auto lerp = [&](__m256i upper, __m256i lower) AVX2_FN {
        __m256i rows = _mm256_or_si256(_mm256_srli_epi32(_mm256_madd_epi16(upper, across), 8),
                                       _mm256_slli_epi32(_mm256_srli_epi32(_mm256_madd_epi16(lower, across), 8), 16));
        return _mm256_srli_epi32(_mm256_madd_epi16(rows, down), 8);
    };
    // Where all four texels of every pixel show, the coverage blends to 255 without the arithmetic:
    // (255 (256 - f) + 255 f) >> 8 is 255.
    const bool allShow = _mm256_testc_si256(_mm256_and_si256(t.coverage, b.coverage), _mm256_set1_epi16(255));
    const __m256i coverage = allShow ? _mm256_set1_epi32(255) : lerp(t.coverage, b.coverage);
    even = _mm256_or_si256(_mm256_slli_epi32(lerp(t.red, b.red), 16), lerp(t.blue, b.blue));
    odd = _mm256_or_si256(_mm256_slli_epi32(coverage, 16), lerp(t.green, b.green));
}

// Shade for eight pixels.
template <int SF, int DF>
AVX2_INLINE void ShadeX(std::uint16_t* out, __m256i even, __m256i odd, __m256i a, __m256i ia) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    __m256i coverage = _mm256_srli_epi32(odd, 16);
    const __m256i hidden = _mm256_cmpeq_epi32(coverage, zero);
    const int hiddenMask = _mm256_movemask_ps(_mm256_castsi256_ps(hidden));
    if (hiddenMask == 0xFF) return;
    const int wholeMask = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(coverage, full)));
    // Coverage between 0 and 255 somewhere (the mix below); where it is 0 or 255 the mix gives what was
    // there or the blend whole, which the last step does by choosing.
    const bool partial = (hiddenMask | wholeMask) != 0xFF;
    odd = _mm256_and_si256(odd, full);
    if (partial) {
        // Edges against key texels: undo the premultiplication by the coverage, lane by lane.
        __m256i r = _mm256_i32gather_epi32(reinterpret_cast<const int*>(kTables.reciprocal), coverage, 4);
        const __m256i round = _mm256_set1_epi32(32768);
        auto undo = [&](__m256i c) AVX2_FN {
            return _mm256_min_epu32(_mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(c, r), round), 16), full);
        };
        even = _mm256_or_si256(_mm256_slli_epi32(undo(_mm256_srli_epi32(even, 16)), 16),
                               undo(_mm256_and_si256(even, full)));
        odd = undo(odd);
    }
    __m256i d = zero, dE = zero, g8 = zero;
    if (kReadsDestination<SF, DF> || partial || hiddenMask != 0) {
        d = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
        __m256i r5 = _mm256_srli_epi32(d, 11);
        __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(d, 5), _mm256_set1_epi32(63));
        __m256i b5 = _mm256_and_si256(d, _mm256_set1_epi32(31));
        __m256i r8 = _mm256_or_si256(_mm256_slli_epi32(r5, 3), _mm256_srli_epi32(r5, 2));
        g8 = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
        __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b5, 3), _mm256_srli_epi32(b5, 2));
        dE = _mm256_or_si256(_mm256_slli_epi32(r8, 16), b8);
    }
    __m256i outE = BlendX<SF, DF>(even, dE, a, ia);
    __m256i outO = BlendX<SF, DF>(odd, g8, a, ia);
    if (partial) {
        // Coverage mixes the blended colour with what was there; 0 leaves it as it was.
        __m256i c = _mm256_or_si256(coverage, _mm256_slli_epi32(coverage, 16));
        __m256i ic = _mm256_sub_epi16(_mm256_set1_epi16(255), c);
        outE = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(outE, c), _mm256_mullo_epi16(dE, ic)));
        outO = Div255x16(_mm256_add_epi16(_mm256_mullo_epi16(outO, c), _mm256_mullo_epi16(g8, ic)));
    }
    __m256i px = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(outE, 8), _mm256_set1_epi32(0xF800)),
                        _mm256_and_si256(_mm256_srli_epi32(outE, 3), _mm256_set1_epi32(0x1F))),
        _mm256_and_si256(_mm256_slli_epi32(outO, 3), _mm256_set1_epi32(0x7E0)));
    px = _mm256_blendv_epi8(px, d, hidden);
    __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(px, px), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
}

template <int SF, int DF, int F>
AVX2_FN void DrawSpansAvx2(const Span* spans, int n, const Sampler& t, unsigned alpha) {
    if (n == 0) return;
    const int* tex = reinterpret_cast<const int*>(t.texels);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(spans->du));
    const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(spans->dv));
    const __m256i stepU = _mm256_slli_epi32(_mm256_set1_epi32(spans->du), 3);
    const __m256i stepV = _mm256_slli_epi32(_mm256_set1_epi32(spans->dv), 3);
    const __m256i zero = _mm256_setzero_si256(), maxU = _mm256_set1_epi32(t.maxU), maxV = _mm256_set1_epi32(t.maxV);
    const __m256i stride = _mm256_set1_epi32(t.stride);
    const __m256i key = _mm256_set1_epi16(static_cast<short>(t.key)), full = _mm256_set1_epi32(255);
    const __m256i a = _mm256_set1_epi16(static_cast<short>(alpha));
    const __m256i ia = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    for (const Span& span : std::span(spans, n)) {
        const int* run = F == kRun ? tex + static_cast<std::ptrdiff_t>(span.v >> 16) * t.stride + (span.u >> 16)
                                   : nullptr;
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(span.u), laneU);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(span.v), laneV);
        int i = 0;
        for (; i + 8 <= span.count; i += 8, u = _mm256_add_epi32(u, stepU), v = _mm256_add_epi32(v, stepV)) {
            __m256i even, odd;
            if constexpr (F == kBilinear) {
                __m256i cu = _mm256_min_epi32(_mm256_max_epi32(u, zero), maxU);
                __m256i cv = _mm256_min_epi32(_mm256_max_epi32(v, zero), maxV);
                __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(cv, 16), stride),
                                               _mm256_srli_epi32(cu, 16));
                __m256i fu = _mm256_and_si256(_mm256_srli_epi32(cu, 8), full);
                __m256i fv = _mm256_and_si256(_mm256_srli_epi32(cv, 8), full);
                __m256i across = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fu), _mm256_slli_epi32(fu, 16));
                __m256i down = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), fv), _mm256_slli_epi32(fv, 16));
                // Each pixel's four texels in one 64-bit read: (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1).
                const long long* pairs = reinterpret_cast<const long long*>(tex);
                __m256i first = _mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(idx), 4);
                __m256i last = _mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(idx, 1), 4);
                // Per pixel the top row's two texels, then the bottom row's; then the four tops, then the
                // four bottoms.
                const __m256i rows = _mm256_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15, 0, 1, 4, 5,
                                                      2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15);
                const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
                first = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(first, rows), split);
                last = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(last, rows), split);
                BlendPairsX(_mm256_permute2x128_si256(first, last, 0x20), _mm256_permute2x128_si256(first, last, 0x31),
                            key, across, down, even, odd);
            } else {
                __m256i texel;
                if constexpr (F == kPoint) {
                    __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), zero), maxU);
                    __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), zero), maxV);
                    texel = _mm256_i32gather_epi32(tex, _mm256_add_epi32(_mm256_mullo_epi32(y, stride), x), 4);
                } else {
                    texel = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(run + i));
                }
                SplitX(texel, key, even, odd);
            }
            ShadeX<SF, DF>(span.out + i, even, odd, a, ia);
        }
        std::int32_t pu = span.u + span.du * i, pv = span.v + span.dv * i;
        for (; i < span.count; ++i, pu += span.du, pv += span.dv)
            Shade<SF, DF>(span.out + i, Fetch<F>(t, pu, pv), alpha);
    }
}

// Sixteen pixels at a time with AVX-512, the span's last few under a mask; the same arithmetic again.

AVX512_INLINE __m512i Div255x32(__m512i x) {
    x = _mm512_add_epi16(x, _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(x, _mm512_srli_epi16(x, 8)), 8);
}
template <int F>
AVX512_INLINE __m512i TermZ(__m512i value, __m512i src, __m512i dst, __m512i a, __m512i ia) {
    if constexpr (F == kSrcColor) return Div255x32(_mm512_mullo_epi16(value, src));
    if constexpr (F == kSrcAlpha) return Div255x32(_mm512_mullo_epi16(value, a));
    if constexpr (F == kInvSrcAlpha) return Div255x32(_mm512_mullo_epi16(value, ia));
    if constexpr (F == kDestAlpha) return value;
    if constexpr (F == kInvDestAlpha) return _mm512_setzero_si512();
    if constexpr (F == kDestColor) return Div255x32(_mm512_mullo_epi16(value, dst));
    return _mm512_setzero_si512();
}
template <int SF, int DF>
AVX512_INLINE __m512i BlendZ(__m512i src, __m512i dst, __m512i a, __m512i ia) {
    __m512i sum = _mm512_add_epi16(TermZ<SF>(src, src, dst, a, ia), TermZ<DF>(dst, src, dst, a, ia));
    return _mm512_min_epu16(sum, _mm512_set1_epi16(255));
}

// WidenX and SplitX for sixteen lanes. Here the 5- and 6-bit channels are widened by looking them up
// in tables of their 8-bit values (Widen5, Widen6) that fill one register (two for the 6-bit ones).
struct WideTablesZ {
    __m512i five, sixLow, sixHigh;
};
constexpr std::array<std::uint16_t, 96> kWideValues = [] {
    std::array<std::uint16_t, 96> v{};
    for (unsigned i = 0; i < 32; ++i) v[i] = static_cast<std::uint16_t>(Widen5(i));
    for (unsigned i = 0; i < 64; ++i) v[32 + i] = static_cast<std::uint16_t>(Widen6(i));
    return v;
}();
AVX512_INLINE WideTablesZ LoadWideTablesZ() {
    return {_mm512_loadu_si512(kWideValues.data()), _mm512_loadu_si512(kWideValues.data() + 32),
            _mm512_loadu_si512(kWideValues.data() + 64)};
}
// The same tables with each value already scaled by alpha / 255, rounded as TermZ<kSrcAlpha> rounds it.
AVX512_INLINE WideTablesZ ScaledWideTablesZ(const WideTablesZ& w, __m512i a) {
    return {Div255x32(_mm512_mullo_epi16(w.five, a)), Div255x32(_mm512_mullo_epi16(w.sixLow, a)),
            Div255x32(_mm512_mullo_epi16(w.sixHigh, a))};
}
struct ChannelsZ {
    __m512i blue, green, red, coverage;
};
AVX512_INLINE ChannelsZ WidenZ(__m512i t, __m512i key, const WideTablesZ& w) {
    const __mmask32 shows = _mm512_cmpneq_epi16_mask(t, key);
    // The lookups read the low 5 (6) bits of each lane.
    return {_mm512_maskz_permutexvar_epi16(shows, t, w.five),
            _mm512_maskz_permutex2var_epi16(shows, w.sixLow, _mm512_srli_epi16(t, 5), w.sixHigh),
            _mm512_maskz_permutexvar_epi16(shows, _mm512_srli_epi16(t, 11), w.five),
            _mm512_maskz_mov_epi16(shows, _mm512_set1_epi16(255))};
}
AVX512_INLINE void SplitZ(__m512i t, __m512i key, const WideTablesZ& w, __m512i& even, __m512i& odd) {
    const ChannelsZ c = WidenZ(t, key, w);
    const __m512i low = _mm512_set1_epi32(0xFFFF);
    even = _mm512_or_si512(_mm512_slli_epi32(c.red, 16), _mm512_and_si512(c.blue, low));
    odd = _mm512_or_si512(_mm512_slli_epi32(c.coverage, 16), _mm512_and_si512(c.green, low));
}
// Bilinear blending of the texel pairs in `here` ((x, y) low, (x, y + 1) high) and `next` (the pairs
// one column on), both rows at once: across, a + floor(f (b - a) / 256) with f << 7 in every 16-bit
// lane of `across`, which is (a (256 - f) + b f) >> 8 as Fetch computes it; then down, with
// weights (256 - f) | f << 16 in `down`.
AVX512_INLINE void BlendPairsZ(__m512i here, __m512i next, __m512i key, const WideTablesZ& w, __m512i across,
                               __m512i down, __m512i& even, __m512i& odd) {
    const ChannelsZ a = WidenZ(here, key, w), b = WidenZ(next, key, w);
    // The high half of the product of 2 (b - a) and f << 7 is the floor of f (b - a) / 256.
    auto rows = [&](__m512i left, __m512i right) AVX512_FN {
        const __m512i d = _mm512_sub_epi16(right, left);
        return _mm512_madd_epi16(_mm512_add_epi16(left, _mm512_mulhi_epi16(_mm512_add_epi16(d, d), across)), down);
    };
    // Two channels blended down (each below 65536 in its 32-bit lane), shifted by 8 into the low and the
    // high half: low | high & mask.
    auto join = [&](__m512i low, __m512i high) AVX512_FN {
        return _mm512_ternarylogic_epi32(_mm512_srli_epi32(low, 8), _mm512_slli_epi32(high, 8),
                                         _mm512_set1_epi32(static_cast<int>(0xFFFF0000u)), 0xF8);
    };
    even = join(rows(a.blue, b.blue), rows(a.red, b.red));
    odd = join(rows(a.green, b.green), rows(a.coverage, b.coverage));
}

// Shade for the pixels of sixteen that `lanes` holds.
template <int SF, int DF>
AVX512_INLINE void ShadeZ(std::uint16_t* out, __m512i even, __m512i odd, __m512i a, __m512i ia,
                          const WideTablesZ& w, __mmask16 lanes) {
    const __m512i zero = _mm512_setzero_si512(), full = _mm512_set1_epi32(255);
    __m512i coverage = _mm512_srli_epi32(odd, 16);
    const __mmask16 shown = _mm512_cmpneq_epi32_mask(coverage, zero) & lanes;
    if (shown == 0) return;
    // As in ShadeX: the mix only where some coverage lies between 0 and 255; the store leaves out the
    // pixels of coverage 0.
    const bool partial = (_mm512_cmpeq_epi32_mask(coverage, full) & lanes) != shown;
    odd = _mm512_and_si512(odd, full);
    if (partial) {
        // Edges against key texels: undo the premultiplication by the coverage, lane by lane.
        __m512i r = _mm512_i32gather_epi32(coverage, kTables.reciprocal, 4);
        const __m512i round = _mm512_set1_epi32(32768);
        auto undo = [&](__m512i c) AVX512_FN {
            return _mm512_min_epu32(_mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(c, r), round), 16), full);
        };
        even = _mm512_or_si512(_mm512_slli_epi32(undo(_mm512_srli_epi32(even, 16)), 16),
                               undo(_mm512_and_si512(even, full)));
        odd = undo(odd);
    }
    __m512i dE = zero, g8 = zero;
    if (kReadsDestination<SF, DF> || partial) {
        const __m512i d = _mm512_cvtepu16_epi32(_mm256_maskz_loadu_epi16(lanes, out));
        // Blue looked up from the low half, red from the high half, where d << 5 brings its bits; green
        // from d >> 5, whose high half (0) looks up 0.
        dE = _mm512_permutexvar_epi16(_mm512_or_si512(d, _mm512_slli_epi32(d, 5)), w.five);
        g8 = _mm512_permutex2var_epi16(w.sixLow, _mm512_srli_epi32(d, 5), w.sixHigh);
    }
    __m512i outE = BlendZ<SF, DF>(even, dE, a, ia);
    __m512i outO = BlendZ<SF, DF>(odd, g8, a, ia);
    if (partial) {
        // Coverage mixes the blended colour with what was there; 0 leaves it as it was.
        __m512i c = _mm512_or_si512(coverage, _mm512_slli_epi32(coverage, 16));
        __m512i ic = _mm512_sub_epi16(_mm512_set1_epi16(255), c);
        outE = Div255x32(_mm512_add_epi16(_mm512_mullo_epi16(outE, c), _mm512_mullo_epi16(dE, ic)));
        outO = Div255x32(_mm512_add_epi16(_mm512_mullo_epi16(outO, c), _mm512_mullo_epi16(g8, ic)));
    }
    __m512i px = _mm512_or_si512(
        _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(outE, 8), _mm512_set1_epi32(0xF800)),
                        _mm512_and_si512(_mm512_srli_epi32(outE, 3), _mm512_set1_epi32(0x1F))),
        _mm512_and_si512(_mm512_slli_epi32(outO, 3), _mm512_set1_epi32(0x7E0)));
    _mm256_mask_storeu_epi16(out, shown, _mm512_cvtepi32_epi16(px));
}

// A block of 32 texels, 4 x 8, 8 x 4, 16 x 2 or 32 x 1, read with plain loads: where the texels of
// sixteen pixels lie that close together (a magnified quad), picking them from the block costs much
// less than gathering them, and gives the same texels.
struct Block {
    __m512i low, high;  // texels 0..15 and 16..31, row by row
    int left, top, shift;  // the block's first texel; its width is 1 << shift
};

// The lanes of a row of the block that are read: none for rows below the ones needed, none past the
// end of the texture's row (`room` texels from the block's left on).
inline unsigned RowLanes(int row, int rows, int room, int column, int width) {
    const int n = row < rows ? std::clamp(room - column, 0, width) : 0;
    return (1u << n) - 1;
}

// Where row `row` of a block starts, from column `column` on; rows and columns that are not read
// point at the block's first texel, so no pointer leaves the texels.
struct BlockRows {
    const std::uint32_t* first;
    int stride, rows, room;
    __attribute__((always_inline)) const std::uint32_t* operator()(int row, int column) const {
        const bool read = row < rows && column < room;
        return read ? first + static_cast<std::ptrdiff_t>(row) * stride + column : first;
    }
};

AVX512_INLINE __m512i Join(__m128i a, __m128i b, __m128i c, __m128i d) {
    return _mm512_inserti32x4(_mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(a), b, 1), c, 2), d, 3);
}

// Reads the block that holds columns left..right (and the next one when `reach`) of rows top..bottom;
// false when they do not fit in one.
AVX512_INLINE bool ReadBlock(const Sampler& t, int left, int right, int top, int bottom, int reach, Block& b) {
    const int columns = right + reach - left + 1, rows = bottom - top + 1;
    const int shift = columns <= 4 ? 2 : columns <= 8 ? 3 : columns <= 16 ? 4 : 5;
    if (columns > 32 || (rows << shift) > 32) return false;
    b.left = left, b.top = top, b.shift = shift;
    const int room = t.stride - left;
    const BlockRows start{t.texels + static_cast<std::ptrdiff_t>(top) * t.stride + left, t.stride, rows, room};
    if (shift == 2) {
        __m128i r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = _mm_maskz_loadu_epi32(static_cast<__mmask8>(RowLanes(i, rows, room, 0, 4)), start(i, 0));
        b.low = Join(r[0], r[1], r[2], r[3]);
        b.high = Join(r[4], r[5], r[6], r[7]);
    } else if (shift == 3) {
        __m256i r[4];
        for (int i = 0; i < 4; ++i)
            r[i] = _mm256_maskz_loadu_epi32(static_cast<__mmask8>(RowLanes(i, rows, room, 0, 8)), start(i, 0));
        b.low = _mm512_inserti64x4(_mm512_castsi256_si512(r[0]), r[1], 1);
        b.high = _mm512_inserti64x4(_mm512_castsi256_si512(r[2]), r[3], 1);
    } else {
        // Two rows of 16, or the two halves of one row of 32.
        const int second = shift == 4 ? 1 : 0, column = shift == 4 ? 0 : 16;
        b.low = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(RowLanes(0, rows, room, 0, 16)), start(0, 0));
        b.high = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(RowLanes(second, rows, room, column, 16)),
                                          start(second, column));
    }
    return true;
}

// The texels at columns x and rows y, and (with `next`) at columns x + 1, from the block.
AVX512_INLINE __m512i PickFromBlock(const Block& b, __m512i x, __m512i y, int next) {
    __m512i place = _mm512_add_epi32(_mm512_slli_epi32(_mm512_sub_epi32(y, _mm512_set1_epi32(b.top)), b.shift),
                                     _mm512_sub_epi32(x, _mm512_set1_epi32(b.left - next)));
    return _mm512_permutex2var_epi32(b.low, place, b.high);
}

template <int SF, int DF, int F>
AVX512_FN void DrawSpansAvx512(const Span* spans, int n, const Sampler& t, unsigned alpha) {
    if (n == 0) return;
    const std::int32_t du = spans->du, dv = spans->dv;
    const int* tex = reinterpret_cast<const int*>(t.texels);
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512i laneU = _mm512_mullo_epi32(lane, _mm512_set1_epi32(du));
    const __m512i laneV = _mm512_mullo_epi32(lane, _mm512_set1_epi32(dv));
    const __m512i stepU = _mm512_slli_epi32(_mm512_set1_epi32(du), 4);
    const __m512i stepV = _mm512_slli_epi32(_mm512_set1_epi32(dv), 4);
    const __m512i zero = _mm512_setzero_si512(), maxU = _mm512_set1_epi32(t.maxU), maxV = _mm512_set1_epi32(t.maxV);
    const __m512i stride = _mm512_set1_epi32(t.stride);
    const __m512i key = _mm512_set1_epi16(static_cast<short>(t.key)), full = _mm512_set1_epi32(255);
    const __m512i a = _mm512_set1_epi16(static_cast<short>(alpha));
    const __m512i ia = _mm512_set1_epi16(static_cast<short>(255 - alpha));
    // From sixteen 64-bit reads (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1) held in two vectors, the
    // 32-bit halves that hold each pixel's pair (x, y); the pair (x + 1, y) follows each.
    const __m512i heres = _mm512_slli_epi32(lane, 1);
    const WideTablesZ wide = LoadWideTablesZ();
    // A texel that shows whole, as every point sample and run does, scaled by SRCALPHA is its channels
    // scaled one by one: they are looked up scaled, and the source then blends in as it is. Not when
    // the destination's factor is the source colour, which is the texel itself, unscaled.
    constexpr bool scaledSource = F != kBilinear && SF == kSrcAlpha && DF != kSrcColor;
    constexpr int sourceFactor = scaledSource ? kDestAlpha : SF;
    const WideTablesZ source = scaledSource ? ScaledWideTablesZ(wide, a) : wide;
    // The texel column (or row) of a 16.16 coordinate, as the sampling clamps it.
    auto texelOf = [](std::int64_t c, std::int32_t max) {
        return static_cast<int>(F == kBilinear ? std::clamp<std::int64_t>(c, 0, max) >> 16
                                               : std::clamp<std::int64_t>(c >> 16, 0, max));
    };
    // Sixteen pixels' texels span at least this many columns and rows: when no block holds that many,
    // no chunk of the span fits in one.
    const std::int64_t fewestColumns = (15 * std::abs(std::int64_t{du}) >> 16) + 1 + (F == kBilinear ? 1 : 0);
    const std::int64_t fewestRows = (15 * std::abs(std::int64_t{dv}) >> 16) + 1;
    const bool blocks = F != kRun && fewestColumns * fewestRows <= 32;
    for (const Span& span : std::span(spans, n)) {
        const int* run = F == kRun ? tex + static_cast<std::ptrdiff_t>(span.v >> 16) * t.stride + (span.u >> 16)
                                   : nullptr;
        __m512i u = _mm512_add_epi32(_mm512_set1_epi32(span.u), laneU);
        __m512i v = _mm512_add_epi32(_mm512_set1_epi32(span.v), laneV);
        for (int i = 0; i < span.count; i += 16, u = _mm512_add_epi32(u, stepU), v = _mm512_add_epi32(v, stepV)) {
            const int m = std::min(16, span.count - i);
            const __mmask16 lanes = static_cast<__mmask16>((1u << m) - 1);
            // Where these pixels' texels lie: along a span the coordinates move one way, so the ends tell.
            Block block{};
            bool inBlock = false;
            if (blocks) {
                const std::int64_t u0 = span.u + std::int64_t{du} * i, u1 = u0 + std::int64_t{du} * (m - 1);
                const std::int64_t v0 = span.v + std::int64_t{dv} * i, v1 = v0 + std::int64_t{dv} * (m - 1);
                const int x0 = texelOf(u0, t.maxU), x1 = texelOf(u1, t.maxU);
                const int y0 = texelOf(v0, t.maxV), y1 = texelOf(v1, t.maxV);
                inBlock = ReadBlock(t, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1),
                                    F == kBilinear ? 1 : 0, block);
            }
            __m512i even, odd;
            if constexpr (F == kBilinear) {
                __m512i cu = _mm512_min_epi32(_mm512_max_epi32(u, zero), maxU);
                __m512i cv = _mm512_min_epi32(_mm512_max_epi32(v, zero), maxV);
                __m512i x = _mm512_srli_epi32(cu, 16), y = _mm512_srli_epi32(cv, 16);
                const __m512i fu7 = _mm512_and_si512(_mm512_srli_epi32(cu, 1), _mm512_set1_epi32(0xFF << 7));
                const __m512i across = _mm512_or_si512(fu7, _mm512_slli_epi32(fu7, 16));
                const __m512i fv = _mm512_and_si512(_mm512_srli_epi32(cv, 8), full);
                const __m512i down =
                    _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), fv), _mm512_slli_epi32(fv, 16));
                __m512i here, next;  // per pixel the pairs (x, y) and (x + 1, y): each a texel and the one below
                if (inBlock) {
                    here = PickFromBlock(block, x, y, 0);
                    next = PickFromBlock(block, x, y, 1);
                } else {
                    // Each pixel's four texels in one 64-bit read: (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1).
                    __m512i idx = _mm512_add_epi32(_mm512_mullo_epi32(y, stride), x);
                    const __mmask8 low = static_cast<__mmask8>(lanes), high = static_cast<__mmask8>(lanes >> 8);
                    __m512i first = _mm512_mask_i32gather_epi64(zero, low, _mm512_castsi512_si256(idx), tex, 4);
                    __m512i last = _mm512_mask_i32gather_epi64(zero, high, _mm512_extracti32x8_epi32(idx, 1), tex,
                                                               4);
                    here = _mm512_permutex2var_epi32(first, heres, last);
                    next = _mm512_permutex2var_epi32(first, _mm512_add_epi32(heres, _mm512_set1_epi32(1)), last);
                }
                BlendPairsZ(here, next, key, wide, across, down, even, odd);
            } else {
                __m512i texel;
                if constexpr (F == kPoint) {
                    __m512i x = _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(u, 16), zero), maxU);
                    __m512i y = _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(v, 16), zero), maxV);
                    const __m512i idx = _mm512_add_epi32(_mm512_mullo_epi32(y, stride), x);
                    texel = inBlock ? PickFromBlock(block, x, y, 0) : _mm512_mask_i32gather_epi32(zero, lanes, idx, tex, 4);
                } else {
                    texel = _mm512_maskz_loadu_epi32(lanes, run + i);
                }
                SplitZ(texel, key, source, even, odd);
            }
            ShadeZ<sourceFactor, DF>(span.out + i, even, odd, a, ia, wide, lanes);
        }
    }
}
#endif

using SpanFn = void (*)(const Span* spans, int n, const Sampler&, unsigned alpha);

constexpr int FactorIndex(int f) { return f == kSrcColor ? 0 : f - 4; }  // 3,5,6,7,8,9 -> 0,1..5
constexpr int kFactorOf[6] = {kSrcColor, kSrcAlpha, kInvSrcAlpha, kDestAlpha, kInvDestAlpha, kDestColor};

template <int I, plat::DrawPath Path>
constexpr SpanFn MakeEntry() {
    constexpr int sf = kFactorOf[(I / kFetchings) / 6], df = kFactorOf[(I / kFetchings) % 6], f = I % kFetchings;
#ifdef VECTOR_PATHS
    if constexpr (Path == plat::DrawPath::Avx2) return &DrawSpansAvx2<sf, df, f>;
    if constexpr (Path == plat::DrawPath::Avx512) return &DrawSpansAvx512<sf, df, f>;
#endif
    return &DrawSpans<sf, df, f>;
}
template <plat::DrawPath Path, std::size_t... I>
constexpr std::array<SpanFn, sizeof...(I)> MakeTable(std::index_sequence<I...>) {
    return {MakeEntry<static_cast<int>(I), Path>()...};
}
constexpr std::size_t kEntries = 36 * kFetchings;
constexpr auto kScalarTable = MakeTable<plat::DrawPath::Scalar>(std::make_index_sequence<kEntries>{});
constexpr auto kAvx2Table = MakeTable<plat::DrawPath::Avx2>(std::make_index_sequence<kEntries>{});
constexpr auto kAvx512Table = MakeTable<plat::DrawPath::Avx512>(std::make_index_sequence<kEntries>{});

// Key ends trimmed, rows beyond an outline skipped and runs taken; tests turn them off to compare.
bool shortcuts = true;

SpanFn PickSpan(int sf, int df, int fetching) {
    const plat::DrawPath path = plat::CurrentDrawPath();
    const auto& table = path == plat::DrawPath::Avx512 ? kAvx512Table
                        : path == plat::DrawPath::Avx2 ? kAvx2Table
                                                       : kScalarTable;
    return table[(FactorIndex(sf) * 6 + FactorIndex(df)) * kFetchings + fetching];
}

// Brings the quad's texels up to date with its sprite; false when the sprite cannot be drawn.
bool RefreshTexture(Texture& tex, const plat::Sprite& sprite) {
    int w = sprite.width, h = sprite.height;
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return false;
    if (sprite.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
    if (tex.changes == sprite.changes && tex.width == w && tex.height == h) return true;
    tex.width = w;
    tex.height = h;
    tex.changes = sprite.changes;
    tex.key = sprite.key;
    int stride = w + 1;
    auto pixel = [&](int x, int y) {
        return sprite.pixels[static_cast<std::size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)];
    };
    tex.texels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    tex.texels.shrink_to_fit();
    for (int y = 0; y < h; ++y) {
        std::uint32_t* dst = &tex.texels[static_cast<std::size_t>(y) * stride];
        for (int x = 0; x <= w; ++x) dst[x] = pixel(x, y) | static_cast<std::uint32_t>(pixel(x, y + 1)) << 16;
    }
    tex.firstShown.assign(static_cast<std::size_t>(h + 1), 0);
    tex.lastShown.assign(static_cast<std::size_t>(h + 1), -1);
    tex.anyShown = false;
    for (int y = 0; y <= h; ++y) {
        int first = stride, last = -1;
        for (int x = 0; x <= w; ++x) {
            if (pixel(x, y) == sprite.key) continue;
            first = std::min(first, x);
            last = x;
        }
        tex.firstShown[y] = first;
        tex.lastShown[y] = last;
        tex.anyShown = tex.anyShown || last >= 0;
    }
    // A bilinear sample at (u, v) blends the texels from (floor u, floor v) to one more each way, so
    // texel (x, y) can show at positions from (x - 1, y - 1) to (x + 1, y + 1); a point sample shows
    // it from (x, y) to (x + 1, y + 1). Samples outside the texture are clamped to its rim, which
    // must then show nothing.
    bool rimShows = tex.firstShown[0] <= w || tex.firstShown[h - 1] <= w;
    for (int y = 0; y < h; ++y) rimShows = rimShows || tex.firstShown[y] == 0 || tex.lastShown[y] >= w - 1;
    tex.outlined = tex.anyShown && !rimShows;
    std::fill(std::begin(tex.outline), std::end(tex.outline), -1e300);
    for (int y = 0; y < h && tex.outlined; ++y) {
        if (tex.firstShown[y] > tex.lastShown[y]) continue;
        const int xs[2] = {tex.firstShown[y] - 1, tex.lastShown[y] + 1}, ys[2] = {y - 1, y + 1};
        for (int k = 0; k < 8; ++k)
            for (int x : xs)
                for (int yy : ys) {
                    const double along = kOutlineNormals[k][0] * x + kOutlineNormals[k][1] * yy;
                    tex.outline[k] = std::max(tex.outline[k], along);
                }
    }
    return true;
}

struct Vertex {
    double x, y;  // screen position
    double u, v;  // texel coordinates
};

// Where an edge crosses the row centre line yc. The edge's ends are always given in the same order
// (the sorted order of the triangle's vertices), so two triangles sharing an edge get the same x.
inline double EdgeX(const Vertex& a, const Vertex& b, double yc) {
    return a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
}

// std::llround (halves away from zero) without the library call, for |x| < 2^62: the fraction
// x - trunc(x) is exact in a double.
inline std::int64_t RoundHalfAway(double x) {
    std::int64_t whole = static_cast<std::int64_t>(x);
    double fraction = x - static_cast<double>(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// First pixel whose centre lies at or right of x, kept within a safe range.
inline int CeilCentre(double x) {
    double c = std::ceil(x - 0.5);
    return static_cast<int>(std::clamp(c, -1.0, static_cast<double>(plat::kScreenWidth + 1)));
}

// Leaves out the first n pixels of a span.
void SkipPixels(Span& span, int n) {
    span.out += n;
    span.count -= n;
    span.u = static_cast<std::int32_t>(span.u + static_cast<std::int64_t>(span.du) * n);
    span.v = static_cast<std::int32_t>(span.v + static_cast<std::int64_t>(span.dv) * n);
}

// x / d rounded down and up, for d > 0.
std::int64_t FloorDiv(std::int64_t x, std::int64_t d) { return x >= 0 ? x / d : -((-x + d - 1) / d); }
std::int64_t CeilDiv(std::int64_t x, std::int64_t d) { return -FloorDiv(-x, d); }

// The texel column (or row) a span's pixel i samples, its left (or top) one when bilinear: from the
// 16.16 coordinate c + i * dc, clamped to the sampler's largest coordinate or index.
struct Axis {
    std::int32_t c, dc, max;
    bool bilinear;

    // Cuts [first, end) down to the pixels whose texel lies within [lo, hi].
    void Keep(int lo, int hi, int& first, int& end) const {
        const int last = bilinear ? max >> 16 : max;  // the largest texel the clamping gives
        if (lo > last || hi < 0 || lo > hi) {
            end = first;
            return;
        }
        // The texel is within [lo, hi] when the unclamped coordinate lies in [from, to); the clamping
        // keeps texels below 0 and above the last one out of the test.
        std::int64_t from = lo > 0 ? std::int64_t{lo} << 16 : INT64_MIN;
        std::int64_t to = hi < last ? (std::int64_t{hi} + 1) << 16 : INT64_MAX;
        std::int64_t keepFrom = first, keepEnd = end;
        if (dc > 0) {
            if (from != INT64_MIN) keepFrom = std::max(keepFrom, CeilDiv(from - c, dc));
            if (to != INT64_MAX) keepEnd = std::min(keepEnd, CeilDiv(to - c, dc));
        } else if (dc < 0) {
            if (from != INT64_MIN) keepEnd = std::min(keepEnd, FloorDiv(c - from, -std::int64_t{dc}) + 1);
            if (to != INT64_MAX) keepFrom = std::max(keepFrom, FloorDiv(c - to, -std::int64_t{dc}) + 1);
        } else if (c < from || c >= to) {
            keepEnd = keepFrom;
        }
        first = static_cast<int>(std::clamp<std::int64_t>(keepFrom, first, end));
        end = static_cast<int>(std::clamp<std::int64_t>(keepEnd, first, end));
    }
};

// A texture's outline as a triangle's spans cross it: pixel i of a span starting at (u, v) is inside
// a side while limit - (nu u + nv v) - i * step >= 0; sides with a positive step end the inside,
// sides with a negative one begin it, and sides the spans run along hold for all of a span or none.
// Opposite sides step oppositely, so at most four end it and four begin it; the rest of the four
// are sides far away that never cut.
struct OutlineCrossing {
    struct Side {
        double nu, nv, limit, inverse;  // inverse = 1 / step
    };
    Side ends[4], begins[4], along[8];
    int alongCount = 0;
};
OutlineCrossing CrossOutline(const Texture& tex, std::int32_t du, std::int32_t dv) {
    OutlineCrossing o;
    const OutlineCrossing::Side never{0, 0, 1e300, 1};
    std::fill(std::begin(o.ends), std::end(o.ends), never);
    std::fill(std::begin(o.begins), std::end(o.begins), OutlineCrossing::Side{0, 0, 1e300, -1});
    int ends = 0, begins = 0;
    for (int k = 0; k < 8 && tex.outlined; ++k) {
        const double nu = kOutlineNormals[k][0], nv = kOutlineNormals[k][1];
        const double step = (nu * du + nv * dv) / 65536.0;
        const OutlineCrossing::Side side{nu, nv, tex.outline[k], step == 0 ? 0 : 1 / step};
        if (step > 0) {
            o.ends[ends++] = side;
        } else if (step < 0) {
            o.begins[begins++] = side;
        } else {
            o.along[o.alongCount++] = side;
        }
    }
    return o;
}

// A turned span crosses rows: keep the pixels whose sample positions lie inside the texture's outline,
// and one more at each end against rounding. Short spans are drawn whole: looking costs more there.
constexpr int kShortSpan = 32;
bool TrimToOutline(Span& span, const Texture& tex, const OutlineCrossing& o) {
    if (!tex.outlined || span.count < kShortSpan) return true;
    const double u = span.u / 65536.0, v = span.v / 65536.0;
    auto room = [&](const OutlineCrossing::Side& s) { return s.limit - (s.nu * u + s.nv * v); };
    auto at = [&](const OutlineCrossing::Side& s) { return room(s) * s.inverse; };
    const double hi = std::min({double(span.count - 1), std::min(at(o.ends[0]), at(o.ends[1])),
                                std::min(at(o.ends[2]), at(o.ends[3]))});
    const double lo = std::max({0.0, std::max(at(o.begins[0]), at(o.begins[1])),
                                std::max(at(o.begins[2]), at(o.begins[3]))});
    for (int k = 0; k < o.alongCount; ++k)
        if (room(o.along[k]) < 0) return false;
    if (!(lo <= hi)) return false;
    // Here 0 <= lo <= hi < count: truncation rounds down.
    const int first = std::max(0, static_cast<int>(lo) - 1);
    const int end = std::min(span.count, static_cast<int>(hi) + 2);
    if (first >= end) return false;
    span.count = end;
    if (first > 0) SkipPixels(span, first);
    return true;
}

// Narrows a span to the pixels that may show a texel that is not key: the pixels cut off at either
// end sample key texels only, which leave the screen as it was. False when nothing is left.
bool TrimKeyEnds(Span& span, const Texture& tex, const Sampler& t, bool bilinear,
                 const OutlineCrossing& outline) {
    if (span.dv != 0) return TrimToOutline(span, tex, outline);
    const int reach = bilinear ? 1 : 0;  // bilinear sampling also reads the next column and row
    const Axis across{span.u, span.du, t.maxU, bilinear};
    // An upright span samples one row (two when bilinear): keep the columns where its texels show.
    const int y = bilinear ? std::clamp(span.v, 0, t.maxV) >> 16 : std::clamp(span.v >> 16, 0, t.maxV);
    const int lo = std::min(tex.firstShown[y], tex.firstShown[y + reach]);
    const int hi = std::max(tex.lastShown[y], tex.lastShown[y + reach]);
    int first = 0, end = span.count;
    across.Keep(lo - reach, hi, first, end);
    if (first >= end) return false;
    span.count = end;
    SkipPixels(span, first);
    return true;
}

// Whether pixel i of the span shows texel i of one row from (u, v) on, whichever sampling: one texel
// per pixel along the row, no clamping, and bilinear weights of 0 for the neighbours.
bool IsRun(const Span& span, const Sampler& t, bool bilinear) {
    if (span.dv != 0 || span.du != kOneTexel) return false;
    std::int32_t last = span.u + (span.count - 1) * kOneTexel;
    if (bilinear)
        return ((span.u | span.v) & 0xFF00) == 0 && span.u >= 0 && last <= t.maxU && span.v >= 0 && span.v <= t.maxV;
    return span.u >= 0 && (last >> 16) <= t.maxU && span.v >= 0 && (span.v >> 16) <= t.maxV;
}

// The rows whose samples can reach the texture's outline: its corners taken back to the screen by the
// inverse of the sampling map. The outline is widened by a quarter texel and the rows by one against
// rounding. `first` and `end` are only narrowed.
void RowsInOutline(const Texture& tex, const Vertex& a, double dudx, double dudy, double dvdx, double dvdy,
                   double offset, int& first, int& end) {
    const double det = dudx * dvdy - dudy * dvdx;
    if (!tex.outlined || !(std::fabs(det) > 1e-12)) return;
    double top = 1e300, bottom = -1e300;
    for (int k = 0; k < 8; ++k) {
        const int* n = kOutlineNormals[k];
        const int* m = kOutlineNormals[(k + 1) % 8];
        const double h = tex.outline[k] + 0.25, g = tex.outline[(k + 1) % 8] + 0.25;
        const double cross = n[0] * m[1] - m[0] * n[1];
        const double u = (h * m[1] - g * n[1]) / cross - (a.u - offset);
        const double v = (n[0] * g - m[0] * h) / cross - (a.v - offset);
        const double y = a.y + (dudx * v - dvdx * u) / det;  // the row centre where the sample is (u, v)
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (!(top > -1e7 && bottom < 1e7)) return;
    first = std::max(first, static_cast<int>(std::ceil(top - 1.5)));
    end = std::min(end, static_cast<int>(std::floor(bottom + 1.5)) + 1);
}

// A triangle's rows: its vertices sorted by y, then x, and the map from screen to sample positions.
struct RowWalk {
    Vertex a, b, c;
    double dudx, dudy, dvdx, dvdy, offset;
};

// Row y of a triangle: its first pixel and the one past its last, and the sample position at the
// first pixel in 16.16; not drawn when it has no pixel or leaves the texture.
struct RowSpan {
    int xs, xe;
    std::int32_t u, v;
    bool drawn;
    // When `cut`, the row's span already cut to the texture's outline: its pixels from `first` to before
    // `end` (none when first >= end).
    bool cut = false;
    int first = 0, end = 0;
};

RowSpan WalkRow(const RowWalk& w, int y) {
    const Vertex &a = w.a, &b = w.b, &c = w.c;
    RowSpan r{};
    double yc = y + 0.5;
    double xLong = EdgeX(a, c, yc);
    double xShort = yc < b.y ? EdgeX(a, b, yc) : EdgeX(b, c, yc);
    r.xs = std::max(CeilCentre(std::min(xLong, xShort)), 0);
    r.xe = std::min(CeilCentre(std::max(xLong, xShort)), plat::kScreenWidth);
    if (r.xs >= r.xe) return r;
    double px = r.xs + 0.5;
    double u = a.u + (px - a.x) * w.dudx + (yc - a.y) * w.dudy - w.offset;
    double v = a.v + (px - a.x) * w.dvdx + (yc - a.y) * w.dvdy - w.offset;
    // Inside the triangle u and v stay within the texture, give or take rounding at the rim; a span
    // that leaves it is broken geometry and is not drawn.
    double uEnd = u + (r.xe - r.xs - 1) * w.dudx, vEnd = v + (r.xe - r.xs - 1) * w.dvdx;
    auto inRange = [](double t) { return t >= -kSlack && t <= kMaxTextureSide + kSlack; };
    if (!inRange(u) || !inRange(v) || !inRange(uEnd) || !inRange(vEnd)) return r;
    r.u = static_cast<std::int32_t>(RoundHalfAway(u * 65536.0));
    r.v = static_cast<std::int32_t>(RoundHalfAway(v * 65536.0));
    r.drawn = true;
    return r;
}

#ifdef VECTOR_PATHS
// WalkRow for eight rows at once with AVX-512: lane by lane the same operations in the same order,
// so the same doubles.
AVX512_INLINE __m512d EdgeXs(const Vertex& a, const Vertex& b, __m512d yc) {
    const __m512d across = _mm512_mul_pd(_mm512_sub_pd(yc, _mm512_set1_pd(a.y)), _mm512_set1_pd(b.x - a.x));
    return _mm512_add_pd(_mm512_set1_pd(a.x), _mm512_div_pd(across, _mm512_set1_pd(b.y - a.y)));
}
AVX512_INLINE __m256i CeilCentres(__m512d x) {
    const __m512d c = _mm512_roundscale_pd(_mm512_sub_pd(x, _mm512_set1_pd(0.5)), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
    return _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_max_pd(c, _mm512_set1_pd(-1.0)),
                                             _mm512_set1_pd(plat::kScreenWidth + 1)));
}
AVX512_INLINE __m256i RoundHalfAways(__m512d x) {
    const __m512i whole = _mm512_cvttpd_epi64(x);
    const __m512d fraction = _mm512_sub_pd(x, _mm512_cvtepi64_pd(whole));
    const __m512i one = _mm512_set1_epi64(1);
    __m512i r = _mm512_mask_add_epi64(whole, _mm512_cmp_pd_mask(fraction, _mm512_set1_pd(0.5), _CMP_GE_OQ), whole, one);
    r = _mm512_mask_sub_epi64(r, _mm512_cmp_pd_mask(fraction, _mm512_set1_pd(-0.5), _CMP_LE_OQ), r, one);
    return _mm512_cvtepi64_epi32(r);
}
// TrimToOutline for eight whole rows from xs to xe, sampled from (u, v) on: lane by lane the same
// operations, so the same cuts.
AVX512_INLINE void CutRows(const OutlineCrossing& o, __m256i xs, __m256i xe, __m256i u, __m256i v,
                           __m256i& first, __m256i& end) {
    const __m256i count = _mm256_sub_epi32(xe, xs);
    const __m512d fromU = _mm512_mul_pd(_mm512_cvtepi32_pd(u), _mm512_set1_pd(1.0 / 65536.0));
    const __m512d fromV = _mm512_mul_pd(_mm512_cvtepi32_pd(v), _mm512_set1_pd(1.0 / 65536.0));
    auto room = [&](const OutlineCrossing::Side& s) AVX512_FN {
        const __m512d along = _mm512_add_pd(_mm512_mul_pd(_mm512_set1_pd(s.nu), fromU),
                                            _mm512_mul_pd(_mm512_set1_pd(s.nv), fromV));
        return _mm512_sub_pd(_mm512_set1_pd(s.limit), along);
    };
    auto at = [&](const OutlineCrossing::Side& s) AVX512_FN {
        return _mm512_mul_pd(room(s), _mm512_set1_pd(s.inverse));
    };
    __m512d hi = _mm512_cvtepi32_pd(_mm256_sub_epi32(count, _mm256_set1_epi32(1))), lo = _mm512_setzero_pd();
    for (const OutlineCrossing::Side& s : o.ends) hi = _mm512_min_pd(hi, at(s));
    for (const OutlineCrossing::Side& s : o.begins) lo = _mm512_max_pd(lo, at(s));
    __mmask8 inside = _mm512_cmp_pd_mask(lo, hi, _CMP_LE_OQ);
    for (int k = 0; k < o.alongCount; ++k)
        inside &= _mm512_cmp_pd_mask(room(o.along[k]), _mm512_setzero_pd(), _CMP_NLT_UQ);
    const __m256i one = _mm256_set1_epi32(1);
    first = _mm256_maskz_max_epi32(inside, _mm256_setzero_si256(), _mm256_sub_epi32(_mm512_cvttpd_epi32(lo), one));
    end = _mm256_maskz_min_epi32(inside, count, _mm256_add_epi32(_mm512_cvttpd_epi32(hi), _mm256_set1_epi32(2)));
    // Short spans are drawn whole.
    const __mmask8 whole = _mm256_cmpgt_epi32_mask(_mm256_set1_epi32(kShortSpan), count);
    first = _mm256_mask_mov_epi32(first, whole, _mm256_setzero_si256());
    end = _mm256_mask_mov_epi32(end, whole, count);
}

// With `outline`, the rows' spans are also cut to it.
AVX512_FN void WalkRows(const RowWalk& w, int y, RowSpan rows[8], const OutlineCrossing* outline) {
    const Vertex &a = w.a, &b = w.b, &c = w.c;
    const __m256i ys = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m512d yc = _mm512_add_pd(_mm512_cvtepi32_pd(ys), _mm512_set1_pd(0.5));
    const __m512d xLong = EdgeXs(a, c, yc);
    const __mmask8 upper = _mm512_cmp_pd_mask(yc, _mm512_set1_pd(b.y), _CMP_LT_OQ);
    const __m512d xShort = _mm512_mask_blend_pd(upper, EdgeXs(b, c, yc), EdgeXs(a, b, yc));
    const __m256i xs = _mm256_max_epi32(CeilCentres(_mm512_min_pd(xShort, xLong)), _mm256_setzero_si256());
    const __m256i xe = _mm256_min_epi32(CeilCentres(_mm512_max_pd(xShort, xLong)), _mm256_set1_epi32(plat::kScreenWidth));
    const __m512d px = _mm512_add_pd(_mm512_cvtepi32_pd(xs), _mm512_set1_pd(0.5));
    const __m512d dx = _mm512_sub_pd(px, _mm512_set1_pd(a.x)), dy = _mm512_sub_pd(yc, _mm512_set1_pd(a.y));
    auto at = [&](double start, double perX, double perY) AVX512_FN {
        const __m512d along = _mm512_add_pd(_mm512_set1_pd(start), _mm512_mul_pd(dx, _mm512_set1_pd(perX)));
        return _mm512_sub_pd(_mm512_add_pd(along, _mm512_mul_pd(dy, _mm512_set1_pd(perY))), _mm512_set1_pd(w.offset));
    };
    const __m512d u = at(a.u, w.dudx, w.dudy), v = at(a.v, w.dvdx, w.dvdy);
    const __m512d last = _mm512_cvtepi32_pd(_mm256_sub_epi32(_mm256_sub_epi32(xe, xs), _mm256_set1_epi32(1)));
    const __m512d uEnd = _mm512_add_pd(u, _mm512_mul_pd(last, _mm512_set1_pd(w.dudx)));
    const __m512d vEnd = _mm512_add_pd(v, _mm512_mul_pd(last, _mm512_set1_pd(w.dvdx)));
    auto inRange = [](__m512d t) AVX512_FN {
        return static_cast<__mmask8>(_mm512_cmp_pd_mask(t, _mm512_set1_pd(-kSlack), _CMP_GE_OQ) &
                                     _mm512_cmp_pd_mask(t, _mm512_set1_pd(kMaxTextureSide + kSlack), _CMP_LE_OQ));
    };
    const __mmask8 drawn = _mm256_cmpgt_epi32_mask(xe, xs) & inRange(u) & inRange(v) & inRange(uEnd) & inRange(vEnd);
    alignas(32) std::int32_t first[8], end[8], fixedU[8], fixedV[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(first), xs);
    _mm256_store_si256(reinterpret_cast<__m256i*>(end), xe);
    const __m256i u16 = RoundHalfAways(_mm512_mul_pd(u, _mm512_set1_pd(65536.0)));
    const __m256i v16 = RoundHalfAways(_mm512_mul_pd(v, _mm512_set1_pd(65536.0)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(fixedU), u16);
    _mm256_store_si256(reinterpret_cast<__m256i*>(fixedV), v16);
    for (int i = 0; i < 8; ++i) rows[i] = RowSpan{first[i], end[i], fixedU[i], fixedV[i], ((drawn >> i) & 1) != 0};
    if (!outline) return;
    __m256i cutFirst, cutEnd;
    CutRows(*outline, xs, xe, u16, v16, cutFirst, cutEnd);
    alignas(32) std::int32_t keepFirst[8], keepEnd[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(keepFirst), cutFirst);
    _mm256_store_si256(reinterpret_cast<__m256i*>(keepEnd), cutEnd);
    for (int i = 0; i < 8; ++i) {
        rows[i].cut = true;
        rows[i].first = keepFirst[i];
        rows[i].end = keepEnd[i];
    }
}
#endif

void DrawTriangle(Vertex a, Vertex b, Vertex c, const Texture& tex, const Sampler& point, const Sampler& linear,
                  bool wantBilinear, unsigned alpha, int sf, int df, const Clip& clip) {
    // The affine map from screen to texel coordinates.
    double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    double det = e1x * e2y - e2x * e1y;
    if (!(std::fabs(det) > 1e-9)) return;
    double dudx = ((b.u - a.u) * e2y - (c.u - a.u) * e1y) / det;
    double dudy = ((c.u - a.u) * e1x - (b.u - a.u) * e2x) / det;
    double dvdx = ((b.v - a.v) * e2y - (c.v - a.v) * e1y) / det;
    double dvdy = ((c.v - a.v) * e1x - (b.v - a.v) * e2x) / det;

    // Linear filtering serves magnified quads only: at most one texel per pixel along both axes.
    double footprint = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
    // A triangle so thin that a pixel steps over thousands of texels is numerically broken; this also
    // keeps the 16.16 stepping far from overflow.
    if (!(std::fabs(dudx) <= kMaxStep && std::fabs(dvdx) <= kMaxStep)) return;
    bool bilinear = wantBilinear && footprint <= 1.0 + 1e-9;
    const Sampler& t = bilinear ? linear : point;
    double offset = bilinear ? 0.5 : 0.0;  // bilinear weights are measured from texel centres
    SpanFn drawSpan = PickSpan(sf, df, bilinear ? kBilinear : kPoint);
    SpanFn drawRun = PickSpan(sf, df, kRun);

    // Sort by y, then x: the same key for every triangle, so shared edges are walked alike.
    auto before = [](const Vertex& p, const Vertex& q) { return p.y < q.y || (p.y == q.y && p.x < q.x); };
    if (before(b, a)) std::swap(a, b);
    if (before(c, b)) std::swap(b, c);
    if (before(b, a)) std::swap(a, b);

    int y0 = static_cast<int>(std::clamp(std::ceil(a.y - 0.5), 0.0, double(plat::kScreenHeight)));
    int y1 = static_cast<int>(std::clamp(std::ceil(c.y - 0.5), 0.0, double(plat::kScreenHeight)));
    y0 = std::max(y0, clip.top);
    y1 = std::min(y1, clip.bottom);
    if (shortcuts) RowsInOutline(tex, a, dudx, dudy, dvdx, dvdy, offset, y0, y1);
    std::uint16_t* buffer = plat::BackBuffer();
    constexpr double kFixed = 65536.0;
    std::int32_t du = static_cast<std::int32_t>(RoundHalfAway(dudx * kFixed));
    std::int32_t dv = static_cast<std::int32_t>(RoundHalfAway(dvdx * kFixed));
    const OutlineCrossing outline = CrossOutline(tex, du, dv);
    Span sampled[plat::kScreenHeight], runs[plat::kScreenHeight];
    int sampledCount = 0, runCount = 0;
    const RowWalk walk{a, b, c, dudx, dudy, dvdx, dvdy, offset};
    const bool eightRows = plat::CurrentDrawPath() == plat::DrawPath::Avx512;
    // Turned spans are cut to the outline eight rows at a time.
    const bool cutRows = shortcuts && tex.outlined && dv != 0;
    RowSpan rows[8];
    for (int y = y0; y < y1; ++y) {
        const int i = (y - y0) % 8;
#ifdef VECTOR_PATHS
        if (eightRows && i == 0) WalkRows(walk, y, rows, cutRows ? &outline : nullptr);
#endif
        const RowSpan row = eightRows ? rows[i] : WalkRow(walk, y);
        if (!row.drawn) continue;
        // The same span, less the pixels outside the clip rectangle and the key texels at its ends;
        // made in place, as copying a span just written stalls the processor.
        const int from = std::max(row.xs, clip.left), to = std::min(row.xe, clip.right);
        if (from >= to) continue;
        Span& span = sampled[sampledCount];
        span = Span{buffer + y * plat::kScreenWidth + row.xs, to - row.xs, row.u, row.v, du, dv};
        if (from > row.xs) SkipPixels(span, from - row.xs);
        if (!shortcuts) {
            ++sampledCount;
            continue;
        }
        if (row.cut && from == row.xs && to == row.xe) {
            if (row.first >= row.end) continue;
            span.count = row.end;
            if (row.first > 0) SkipPixels(span, row.first);
        } else if (!TrimKeyEnds(span, tex, t, bilinear, outline)) {
            continue;
        }
        if (IsRun(span, t, bilinear)) {
            runs[runCount++] = span;
        } else {
            ++sampledCount;
        }
    }
    // The spans lie on rows of their own, so their order does not matter.
    drawSpan(sampled, sampledCount, t, alpha);
    drawRun(runs, runCount, t, alpha);
}

void SetUpright(Quad& q) {
    q.cx[0] = 0, q.cy[0] = 0;
    q.cx[1] = q.width, q.cy[1] = 0;
    q.cx[2] = q.width, q.cy[2] = q.height;
    q.cx[3] = 0, q.cy[3] = q.height;
}

// Sine and cosine with the quarter turns exact, so a quad turned by 90 degrees is a clean transposition.
void SinCos(double degrees, double& s, double& c) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    if (r == 0.0) { s = 0, c = 1; return; }
    if (r == 90.0) { s = 1, c = 0; return; }
    if (r == 180.0) { s = 0, c = -1; return; }
    if (r == 270.0) { s = -1, c = 0; return; }
    double rad = r * (3.14159265358979323846 / 180.0);
    s = std::sin(rad);
    c = std::cos(rad);
}

}  // namespace

int CreateQuadFromSprite(int quad, int sprite) {
    plat::Sprite* s = plat::FindSprite(sprite);
    if (!s) {
        S().quads.erase(quad);
        return 0;
    }
    Quad q;
    q.sprite = sprite;
    q.width = static_cast<float>(s->width);
    q.height = static_cast<float>(s->height);
    SetUpright(q);
    S().quads[quad] = std::move(q);
    return 1;
}

void BeginQuadScene() {
    State& st = S();
    st.inScene = true;
    st.source = kSrcAlpha;
    st.destination = kInvSrcAlpha;
}

void EndQuadScene() {
    S().inScene = false;
    S().clip = Clip{};
}

void SetQuadBlendFactors(int source, int destination) {
    if (!ValidFactor(source) || !ValidFactor(destination)) return;
    S().source = source;
    S().destination = destination;
}

void SetQuadFiltering(int mode) { S().bilinear = mode != 0; }

void SetQuadClipRectangle(int x, int y, int width, int height) {
    Clip clip;
    if (!(x == -1 && y == -1 && width == -1 && height == -1)) {
        // 64-bit sums: any int arguments are safe.
        clip.left = static_cast<int>(std::clamp<long long>(x, 0, plat::kScreenWidth));
        clip.top = static_cast<int>(std::clamp<long long>(y, 0, plat::kScreenHeight));
        const long long right = static_cast<long long>(x) + width, bottom = static_cast<long long>(y) + height;
        clip.right = static_cast<int>(std::clamp<long long>(right, clip.left, plat::kScreenWidth));
        clip.bottom = static_cast<int>(std::clamp<long long>(bottom, clip.top, plat::kScreenHeight));
    }
    S().clip = clip;
}

void ResizeQuad(int n, float width, float height) {
    auto it = S().quads.find(n);
    if (it == S().quads.end()) return;
    Quad& q = it->second;
    q.width = width;
    q.height = height;
    q.rotation = 0;
    SetUpright(q);
}

void RotateQuad(int n, float degrees, int mode) {
    auto it = S().quads.find(n);
    if (it == S().quads.end()) return;
    Quad& q = it->second;
    q.rotation = mode == 0 ? degrees : q.rotation + degrees;
    double s, c;
    SinCos(q.rotation, s, c);
    double hw = q.width * 0.5, hh = q.height * 0.5;
    const double dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
    for (int i = 0; i < 4; ++i) {
        // With y pointing down this turns clockwise on the screen.
        q.cx[i] = static_cast<float>(hw + dx[i] * c - dy[i] * s);
        q.cy[i] = static_cast<float>(hh + dx[i] * s + dy[i] * c);
    }
}

void SetQuadCorners(int n, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    auto it = S().quads.find(n);
    if (it == S().quads.end()) return;
    Quad& q = it->second;
    const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
    for (int i = 0; i < 4; ++i) q.cx[i] = xs[i], q.cy[i] = ys[i];
}

void DrawQuad(int n, float x, float y, int alpha) {
    State& st = S();
    if (!st.inScene || !plat::DrawingEnabled()) return;
    auto it = st.quads.find(n);
    if (it == st.quads.end()) return;
    Quad& q = it->second;
    const plat::Sprite* sprite = plat::FindSprite(q.sprite);
    if (!sprite || !RefreshTexture(q.texture, *sprite)) return;
    const Texture& tex = q.texture;
    if (!tex.anyShown) return;
    if (st.clip.left >= st.clip.right || st.clip.top >= st.clip.bottom) return;

    Vertex v[4];
    const double tu[4] = {0, 1, 1, 0}, tv[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = static_cast<double>(q.cx[i]) + x;
        v[i].y = static_cast<double>(q.cy[i]) + y;
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::fabs(v[i].x) > kMaxCoordinate ||
            std::fabs(v[i].y) > kMaxCoordinate)
            return;
        v[i].u = tu[i] * tex.width;
        v[i].v = tv[i] * tex.height;
    }
    unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    int sf = PlainFactor(st.source, a), df = PlainFactor(st.destination, a);
    Sampler point{tex.texels.data(), tex.width + 1, tex.width - 1, tex.height - 1, tex.key};
    Sampler linear{tex.texels.data(), tex.width + 1, (tex.width - 1) << 16, (tex.height - 1) << 16, tex.key};
    DrawTriangle(v[0], v[1], v[2], tex, point, linear, st.bilinear, a, sf, df, st.clip);
    DrawTriangle(v[0], v[2], v[3], tex, point, linear, st.bilinear, a, sf, df, st.clip);
}

namespace plat {
void SetQuadShortcuts(bool on) { shortcuts = on; }

QuadMemory MeasureQuadMemory() {
    QuadMemory m;
    for (const auto& [n, q] : S().quads) {
        const Texture& t = q.texture;
        if (t.width == 0) continue;
        m.textureBytes += t.texels.capacity() * sizeof(t.texels[0]) +
                          (t.firstShown.capacity() + t.lastShown.capacity()) * sizeof(std::int32_t);
        m.spriteBytes += static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * sizeof(std::uint16_t);
    }
    return m;
}

void ResetQuads() {
    State& st = S();
    st.quads.clear();
    st.inScene = false;
    st.source = kSrcAlpha;
    st.destination = kInvSrcAlpha;
    st.bilinear = false;
    st.clip = Clip{};
}
}  // namespace plat
