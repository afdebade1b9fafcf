// Textured quads: a software rasteriser drawing a sprite as two triangles into the RGB565 back buffer,
// with Direct3D 7 style blend factors, colour keying and point or bilinear sampling.
//
// Colour arithmetic works on four 16-bit lanes packed in one 64-bit word: blue, green, red and the
// texel's coverage (255 for a texel that shows, 0 for a key texel), each 0..255. One 64-bit multiply
// scales all lanes at once; no lane ever exceeds 16 bits, so the lanes never spill into each other.
#include "platform/quads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "draw_internal.h"
#include "internal.h"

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

struct Texture {
    int width = 0, height = 0;
    std::uint16_t key = 0;
    std::vector<std::uint16_t> source;  // the sprite's pixels the texels were made from
    std::vector<u64> texels;            // (width + 1) x (height + 1): last row and column repeat the edge
    std::vector<std::uint32_t> texels32;  // the same as 0xCCRRGGBB
};

struct Quad {
    int sprite = 0;
    float width = 0, height = 0;  // the rectangle rotations turn
    float rotation = 0;           // degrees, clockwise
    float cx[4] = {}, cy[4] = {};  // top left, top right, bottom right, bottom left
    Texture texture;
};

struct State {
    std::unordered_map<int, Quad> quads;
    bool inScene = false;
    int source = kSrcAlpha, destination = kInvSrcAlpha;
    bool bilinear = false;
};

State& S() {
    static State s;
    return s;
}

bool ValidFactor(int f) {
    return f == kSrcColor || f == kSrcAlpha || f == kInvSrcAlpha || f == kDestAlpha || f == kInvDestAlpha ||
           f == kDestColor;
}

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
    const u64* texels;
    const std::uint32_t* texels32;  // the same texels as 0xCCRRGGBB, for the vector path
    int stride;
    std::int32_t maxU, maxV;  // bilinear: largest 16.16 coordinate; point: largest texel index
};

template <int SF, int DF, bool Bilinear>
inline void DrawPixel(std::uint16_t* out, std::int32_t u, std::int32_t v, const Sampler& t, unsigned alpha) {
    u64 s;
    if constexpr (Bilinear) {
        std::int32_t cu = std::clamp(u, 0, t.maxU), cv = std::clamp(v, 0, t.maxV);
        const u64* p = t.texels + static_cast<std::ptrdiff_t>(cv >> 16) * t.stride + (cu >> 16);
        u64 fu = (static_cast<std::uint32_t>(cu) >> 8) & 0xFF, fv = (static_cast<std::uint32_t>(cv) >> 8) & 0xFF;
        u64 top = ((p[0] * (256 - fu) + p[1] * fu) >> 8) & kLanes;
        u64 bottom = ((p[t.stride] * (256 - fu) + p[t.stride + 1] * fu) >> 8) & kLanes;
        s = ((top * (256 - fv) + bottom * fv) >> 8) & kLanes;
    } else {
        std::int32_t x = std::clamp(u >> 16, 0, t.maxU), y = std::clamp(v >> 16, 0, t.maxV);
        s = t.texels[static_cast<std::ptrdiff_t>(y) * t.stride + x];
    }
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

template <int SF, int DF, bool Bilinear>
void DrawSpan(const Span& span, const Sampler& t, unsigned alpha) {
    std::int32_t u = span.u, v = span.v;
    for (int i = 0; i < span.count; ++i, u += span.du, v += span.dv) DrawPixel<SF, DF, Bilinear>(span.out + i, u, v, t, alpha);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QUADS_HAVE_AVX2 1
// Eight pixels at a time with AVX2. Channels sit in 16-bit lanes, two per 32-bit pixel lane:
// "even" holds red (high) and blue (low), "odd" holds coverage (high) and green (low). Every step
// computes exactly what DrawPixel computes, so both paths give the same pixels.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
AVX2_FN inline __m256i Lerp16(__m256i a, __m256i b, __m256i w, __m256i iw) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w)), 8);
}
template <int F>
AVX2_FN inline __m256i TermX(__m256i value, __m256i src, __m256i dst, __m256i a, __m256i ia) {
    if constexpr (F == kSrcColor) return Div255x16(_mm256_mullo_epi16(value, src));
    if constexpr (F == kSrcAlpha) return Div255x16(_mm256_mullo_epi16(value, a));
    if constexpr (F == kInvSrcAlpha) return Div255x16(_mm256_mullo_epi16(value, ia));
    if constexpr (F == kDestAlpha) return value;
    if constexpr (F == kInvDestAlpha) return _mm256_setzero_si256();
    if constexpr (F == kDestColor) return Div255x16(_mm256_mullo_epi16(value, dst));
    return _mm256_setzero_si256();
}
template <int SF, int DF>
AVX2_FN inline __m256i BlendX(__m256i src, __m256i dst, __m256i a, __m256i ia) {
    __m256i sum = _mm256_add_epi16(TermX<SF>(src, src, dst, a, ia), TermX<DF>(dst, src, dst, a, ia));
    return _mm256_min_epu16(sum, _mm256_set1_epi16(255));
}

template <int SF, int DF, bool Bilinear>
AVX2_FN void DrawSpanAvx2(const Span& span, const Sampler& t, unsigned alpha) {
    const int* tex = reinterpret_cast<const int*>(t.texels32);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(span.u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(span.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(span.v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(span.dv)));
    const __m256i stepU = _mm256_slli_epi32(_mm256_set1_epi32(span.du), 3);
    const __m256i stepV = _mm256_slli_epi32(_mm256_set1_epi32(span.dv), 3);
    const __m256i zero = _mm256_setzero_si256(), maxU = _mm256_set1_epi32(t.maxU), maxV = _mm256_set1_epi32(t.maxV);
    const __m256i stride = _mm256_set1_epi32(t.stride);
    const __m256i low8 = _mm256_set1_epi32(0x00FF00FF), full = _mm256_set1_epi32(255);
    const __m256i a = _mm256_set1_epi16(static_cast<short>(alpha)), ia = _mm256_set1_epi16(static_cast<short>(255 - alpha));
    int i = 0;
    for (; i + 8 <= span.count; i += 8, u = _mm256_add_epi32(u, stepU), v = _mm256_add_epi32(v, stepV)) {
        __m256i even, odd;
        if constexpr (Bilinear) {
            __m256i cu = _mm256_min_epi32(_mm256_max_epi32(u, zero), maxU);
            __m256i cv = _mm256_min_epi32(_mm256_max_epi32(v, zero), maxV);
            __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(cv, 16), stride), _mm256_srli_epi32(cu, 16));
            __m256i fu = _mm256_and_si256(_mm256_srli_epi32(cu, 8), full);
            __m256i fv = _mm256_and_si256(_mm256_srli_epi32(cv, 8), full);
            __m256i wu = _mm256_or_si256(fu, _mm256_slli_epi32(fu, 16));
            __m256i wv = _mm256_or_si256(fv, _mm256_slli_epi32(fv, 16));
            __m256i iwu = _mm256_sub_epi16(_mm256_set1_epi16(256), wu), iwv = _mm256_sub_epi16(_mm256_set1_epi16(256), wv);
            __m256i t00 = _mm256_i32gather_epi32(tex, idx, 4);
            __m256i t01 = _mm256_i32gather_epi32(tex + 1, idx, 4);
            __m256i t10 = _mm256_i32gather_epi32(tex + t.stride, idx, 4);
            __m256i t11 = _mm256_i32gather_epi32(tex + t.stride + 1, idx, 4);
            __m256i topE = Lerp16(_mm256_and_si256(t00, low8), _mm256_and_si256(t01, low8), wu, iwu);
            __m256i topO = Lerp16(_mm256_and_si256(_mm256_srli_epi32(t00, 8), low8),
                                  _mm256_and_si256(_mm256_srli_epi32(t01, 8), low8), wu, iwu);
            __m256i botE = Lerp16(_mm256_and_si256(t10, low8), _mm256_and_si256(t11, low8), wu, iwu);
            __m256i botO = Lerp16(_mm256_and_si256(_mm256_srli_epi32(t10, 8), low8),
                                  _mm256_and_si256(_mm256_srli_epi32(t11, 8), low8), wu, iwu);
            even = Lerp16(topE, botE, wv, iwv);
            odd = Lerp16(topO, botO, wv, iwv);
        } else {
            __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), zero), maxU);
            __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), zero), maxV);
            __m256i texel = _mm256_i32gather_epi32(tex, _mm256_add_epi32(_mm256_mullo_epi32(y, stride), x), 4);
            even = _mm256_and_si256(texel, low8);
            odd = _mm256_and_si256(_mm256_srli_epi32(texel, 8), low8);
        }
        __m256i coverage = _mm256_srli_epi32(odd, 16);
        int fullMask = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(coverage, full)));
        bool partial = fullMask != 0xFF;
        if (partial && _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(coverage, zero))) == 0xFF) continue;
        odd = _mm256_and_si256(odd, _mm256_set1_epi32(0xFF));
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
        __m256i d = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(span.out + i)));
        __m256i r5 = _mm256_srli_epi32(d, 11);
        __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(d, 5), _mm256_set1_epi32(63));
        __m256i b5 = _mm256_and_si256(d, _mm256_set1_epi32(31));
        __m256i r8 = _mm256_or_si256(_mm256_slli_epi32(r5, 3), _mm256_srli_epi32(r5, 2));
        __m256i g8 = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
        __m256i b8 = _mm256_or_si256(_mm256_slli_epi32(b5, 3), _mm256_srli_epi32(b5, 2));
        __m256i dE = _mm256_or_si256(_mm256_slli_epi32(r8, 16), b8);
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
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(px, px), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(span.out + i), _mm256_castsi256_si128(packed));
    }
    std::int32_t pu = span.u + span.du * i, pv = span.v + span.dv * i;
    for (; i < span.count; ++i, pu += span.du, pv += span.dv) DrawPixel<SF, DF, Bilinear>(span.out + i, pu, pv, t, alpha);
}
#endif

using SpanFn = void (*)(const Span&, const Sampler&, unsigned);

constexpr int FactorIndex(int f) { return f == kSrcColor ? 0 : f - 4; }  // 3,5,6,7,8,9 -> 0,1..5
constexpr int kFactorOf[6] = {kSrcColor, kSrcAlpha, kInvSrcAlpha, kDestAlpha, kInvDestAlpha, kDestColor};

template <int I, bool Vector>
constexpr SpanFn MakeEntry() {
    constexpr int sf = kFactorOf[(I / 2) / 6], df = kFactorOf[(I / 2) % 6];
#ifdef QUADS_HAVE_AVX2
    if constexpr (Vector) return &DrawSpanAvx2<sf, df, (I % 2) == 1>;
#endif
    return &DrawSpan<sf, df, (I % 2) == 1>;
}
template <bool Vector, std::size_t... I>
constexpr std::array<SpanFn, sizeof...(I)> MakeTable(std::index_sequence<I...>) {
    return {MakeEntry<static_cast<int>(I), Vector>()...};
}
constexpr auto kSpanTable = MakeTable<false>(std::make_index_sequence<72>{});
constexpr auto kVectorSpanTable = MakeTable<true>(std::make_index_sequence<72>{});

bool CpuHasAvx2() {
#ifdef QUADS_HAVE_AVX2
    __builtin_cpu_init();  // this may run before libgcc's own start-up code
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
bool useVector = CpuHasAvx2();

SpanFn PickSpan(int sf, int df, bool bilinear) {
    const auto& table = useVector ? kVectorSpanTable : kSpanTable;
    return table[(FactorIndex(sf) * 6 + FactorIndex(df)) * 2 + (bilinear ? 1 : 0)];
}

// Brings the quad's texels up to date with its sprite; false when the sprite cannot be drawn.
bool RefreshTexture(Texture& tex, const plat::Sprite& sprite) {
    int w = sprite.width, h = sprite.height;
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) return false;
    if (sprite.pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return false;
    if (tex.width == w && tex.height == h && tex.key == sprite.key && tex.source.size() == sprite.pixels.size() &&
        std::memcmp(tex.source.data(), sprite.pixels.data(), sprite.pixels.size() * sizeof(std::uint16_t)) == 0)
        return true;
    tex.width = w;
    tex.height = h;
    tex.key = sprite.key;
    tex.source = sprite.pixels;
    int stride = w + 1;
    tex.texels.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h + 1), 0);
    tex.texels32.assign(tex.texels.size(), 0);
    for (int y = 0; y <= h; ++y) {
        const std::uint16_t* row = &sprite.pixels[static_cast<std::size_t>(std::min(y, h - 1)) * w];
        u64* dst = &tex.texels[static_cast<std::size_t>(y) * stride];
        for (int x = 0; x <= w; ++x) {
            std::uint16_t p = row[std::min(x, w - 1)];
            dst[x] = p == tex.key ? 0 : (Unpack(p) | (u64{255} << 48));
            u64 t = dst[x];
            tex.texels32[static_cast<std::size_t>(y) * stride + x] =
                static_cast<std::uint32_t>((t & 0xFF) | ((t >> 8) & 0xFF00) | ((t >> 16) & 0xFF0000) | ((t >> 24) & 0xFF000000));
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

// First pixel whose centre lies at or right of x, kept within a safe range.
inline int CeilCentre(double x) {
    double c = std::ceil(x - 0.5);
    return static_cast<int>(std::clamp(c, -1.0, static_cast<double>(plat::kScreenWidth + 1)));
}

void DrawTriangle(Vertex a, Vertex b, Vertex c, const Sampler& point, const Sampler& linear, bool wantBilinear,
                  unsigned alpha, int sf, int df) {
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
    SpanFn drawSpan = PickSpan(sf, df, bilinear);

    // Sort by y, then x: the same key for every triangle, so shared edges are walked alike.
    auto before = [](const Vertex& p, const Vertex& q) { return p.y < q.y || (p.y == q.y && p.x < q.x); };
    if (before(b, a)) std::swap(a, b);
    if (before(c, b)) std::swap(b, c);
    if (before(b, a)) std::swap(a, b);

    int y0 = static_cast<int>(std::clamp(std::ceil(a.y - 0.5), 0.0, double(plat::kScreenHeight)));
    int y1 = static_cast<int>(std::clamp(std::ceil(c.y - 0.5), 0.0, double(plat::kScreenHeight)));
    std::uint16_t* buffer = plat::BackBuffer();
    constexpr double kFixed = 65536.0;
    std::int32_t du = static_cast<std::int32_t>(std::llround(dudx * kFixed));
    std::int32_t dv = static_cast<std::int32_t>(std::llround(dvdx * kFixed));
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        double xLong = EdgeX(a, c, yc);
        double xShort = yc < b.y ? EdgeX(a, b, yc) : EdgeX(b, c, yc);
        int xs = CeilCentre(std::min(xLong, xShort));
        int xe = CeilCentre(std::max(xLong, xShort));
        xs = std::max(xs, 0);
        xe = std::min(xe, plat::kScreenWidth);
        if (xs >= xe) continue;
        double px = xs + 0.5;
        double u = a.u + (px - a.x) * dudx + (yc - a.y) * dudy - offset;
        double v = a.v + (px - a.x) * dvdx + (yc - a.y) * dvdy - offset;
        // Inside the triangle u and v stay within the texture, give or take rounding at the rim; a span
        // that leaves it is broken geometry and is not drawn.
        double uEnd = u + (xe - xs - 1) * dudx, vEnd = v + (xe - xs - 1) * dvdx;
        auto inRange = [](double t) { return t >= -kSlack && t <= kMaxTextureSide + kSlack; };
        if (!inRange(u) || !inRange(v) || !inRange(uEnd) || !inRange(vEnd)) continue;
        Span span{buffer + y * plat::kScreenWidth + xs, xe - xs, static_cast<std::int32_t>(std::llround(u * kFixed)),
                  static_cast<std::int32_t>(std::llround(v * kFixed)), du, dv};
        drawSpan(span, t, alpha);
    }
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

void EndQuadScene() { S().inScene = false; }

void SetQuadBlendFactors(int source, int destination) {
    if (!ValidFactor(source) || !ValidFactor(destination)) return;
    S().source = source;
    S().destination = destination;
}

void SetQuadFiltering(int mode) { S().bilinear = mode != 0; }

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

    Vertex v[4];
    const double tu[4] = {0, 1, 1, 0}, tv[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = static_cast<double>(q.cx[i]) + x;
        v[i].y = static_cast<double>(q.cy[i]) + y;
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::fabs(v[i].x) > kMaxCoordinate ||
            std::fabs(v[i].y) > kMaxCoordinate)
            return;
        v[i].u = tu[i] * q.texture.width;
        v[i].v = tv[i] * q.texture.height;
    }
    unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    const Texture& tex = q.texture;
    Sampler point{tex.texels.data(), tex.texels32.data(), tex.width + 1, tex.width - 1, tex.height - 1};
    Sampler linear{tex.texels.data(), tex.texels32.data(), tex.width + 1, (tex.width - 1) << 16, (tex.height - 1) << 16};
    DrawTriangle(v[0], v[1], v[2], point, linear, st.bilinear, a, st.source, st.destination);
    DrawTriangle(v[0], v[2], v[3], point, linear, st.bilinear, a, st.source, st.destination);
}

namespace plat {
bool SetQuadVectorPath(bool on) {
    useVector = on && CpuHasAvx2();
    return useVector;
}

QuadMemory MeasureQuadMemory() {
    QuadMemory m;
    for (const auto& [n, q] : S().quads) {
        const Texture& t = q.texture;
        if (t.width == 0) continue;
        m.textureBytes += t.source.capacity() * sizeof(t.source[0]) + t.texels.capacity() * sizeof(t.texels[0]) +
                          t.texels32.capacity() * sizeof(t.texels32[0]);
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
}
}  // namespace plat
