// Numbered sprites: loading, blank sprites, clips, blits, colour keys, collision and screen grabs.
#include <algorithm>
#include <cstring>

#include "draw_internal.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/sprites.h"
#include "vector_paths.h"

namespace plat {
namespace {
// Set by the Register functions and cleared by ResetCodecs. PNG and JPEG images load only while
// their flag is set; BMP needs no flag.
bool pngDecoder = false;
bool jpegDecoder = false;
bool pngEncoder = false;

// The part of the rectangle (x, y, w, h) placed at (dx, dy) that lies on the screen, as a source
// origin, a destination origin and a size. False when nothing is left.
struct Span {
    int sx, sy, dx, dy, w, h;
};
// Starts from the clip rectangle, not the whole picture. With a clip of 0, 0, 50, 40 drawn at x =
// -10, it gives sx 10, dx 0 and w 40; drawn 20 pixels from the right edge, w becomes 20. Using
// 64-bit values keeps these sums from overflowing.
bool CutToScreen(const Sprite& s, int x, int y, Span& out) {
    long long sx = s.clipX, sy = s.clipY, w = s.clipWidth, h = s.clipHeight, dx = x, dy = y;
    if (dx < 0) {
        const long long cut = std::min(-dx, w);
        sx += cut;
        w -= cut;
        dx = 0;
    }
    if (dy < 0) {
        const long long cut = std::min(-dy, h);
        sy += cut;
        h -= cut;
        dy = 0;
    }
    w = std::min<long long>(w, kScreenWidth - dx);
    h = std::min<long long>(h, kScreenHeight - dy);
    // A position at or past the right or bottom edge leaves w or h at zero or below.
    if (w <= 0 || h <= 0) return false;
    out = {static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(dx), static_cast<int>(dy),
           static_cast<int>(w), static_cast<int>(h)};
    return true;
}
// A row of a keyed blit: the pixels that are not key are copied.
using KeyedRowFn = void (*)(std::uint16_t* dst, const std::uint16_t* src, int count, std::uint16_t key);

// The scalar path, which the vector paths also use for their tails.
void CopyKeyedRow(std::uint16_t* dst, const std::uint16_t* src, int count, std::uint16_t key) {
    for (int i = 0; i < count; ++i) {
        const std::uint16_t p = src[i];
        if (p != key) dst[i] = p;
    }
}

#ifdef VECTOR_PATHS
// Sixteen pixels at a time: each is the source pixel, or where that is key what was there.
AVX2_FN void CopyKeyedRowAvx2(std::uint16_t* dst, const std::uint16_t* src, int count, std::uint16_t key) {
    const __m256i k = _mm256_set1_epi16(static_cast<short>(key));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // cmpeq sets both bytes of a 16-bit lane, so the byte blend keeps or replaces whole
        // pixels: where the pixel is key, the destination is kept.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(p, d, _mm256_cmpeq_epi16(p, k)));
    }
    // The leftover count % 16 pixels are done one at a time.
    CopyKeyedRow(dst + i, src + i, count - i, key);
}

// Thirty-two pixels at a time, the pixels that are not key stored under a mask.
AVX512_FN void CopyKeyedRowAvx512(std::uint16_t* dst, const std::uint16_t* src, int count, std::uint16_t key) {
    const __m512i k = _mm512_set1_epi16(static_cast<short>(key));
    for (int i = 0; i < count; i += 32) {
        // For a tail of 5 pixels the mask is 0b11111; masked loads and stores touch no lanes
        // outside it.
        const __mmask32 lanes = count - i >= 32 ? ~__mmask32{0} : (__mmask32{1} << (count - i)) - 1;
        const __m512i p = _mm512_maskz_loadu_epi16(lanes, src + i);
        _mm512_mask_storeu_epi16(dst + i, _mm512_cmpneq_epi16_mask(p, k) & lanes, p);
    }
}
#else
// Without vector paths both names refer to the scalar row, so the choice in BlitSpriteKeyed
// compiles unchanged.
constexpr KeyedRowFn CopyKeyedRowAvx2 = CopyKeyedRow, CopyKeyedRowAvx512 = CopyKeyedRow;
#endif

}  // namespace

void ResetCodecs() { pngDecoder = jpegDecoder = pngEncoder = false; }
bool PngDecoderRegistered() { return pngDecoder; }
bool JpegDecoderRegistered() { return jpegDecoder; }
bool PngEncoderRegistered() { return pngEncoder; }

}  // namespace plat

using namespace plat;

void RegisterJpegDecoder() { jpegDecoder = true; }
void RegisterPngDecoder() { pngDecoder = true; }
void RegisterPngEncoder() { pngEncoder = true; }

int LoadSpriteImage(int n, const void* image, std::size_t size, int mode) {
    // Loading under a number in use releases the old picture, whether or not the new one decodes.
    RemoveSprite(n);
    if (image == nullptr) return 0;
    const auto* p = static_cast<const unsigned char*>(image);
    Image img;
    bool ok = false;
    bool decodedAhead = false;
    // When a result for this image is ready, `decodedAhead` says whether it succeeded and no
    // second decode is done.
    const bool ahead = TakePictureDecodedAhead(image, size, img, decodedAhead);
    // The format is picked from the image contents. An unregistered PNG or JPEG decoder fails the
    // load even when a result is ready.
    if (LooksLikePng(p, size)) {
        ok = pngDecoder && (ahead ? decodedAhead : DecodePng(p, size, img));
    } else if (LooksLikeJpeg(p, size)) {
        ok = jpegDecoder && (ahead ? decodedAhead : DecodeJpeg(p, size, img));
    } else if (LooksLikeBmp(p, size)) {
        ok = ahead ? decodedAhead : DecodeBmp(p, size, img);
    }
    // The pixel count must equal width * height so that the sprite keeps the size its blits index
    // by.
    if (!ok || !SpriteSizeAllowed(img.width, img.height) ||
        img.pixels.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height)) {
        return 0;
    }
    Sprite& s = MakeSprite(n, img.width, img.height, mode);
    // Replaces the zero-filled pixels that MakeSprite created.
    s.pixels = std::move(img.pixels);
    return 1;
}

int LoadSpriteImagePlain(int n, const void* image, std::size_t size) { return LoadSpriteImage(n, image, size, 0); }

int CreateBlankSprite(int n, int width, int height, int mode) {
    // A rejected size still frees number n, just like a failed load.
    if (!SpriteSizeAllowed(width, height)) {
        RemoveSprite(n);
        return 0;
    }
    MakeSprite(n, width, height, mode);
    return 1;
}

void DestroySprite(int n) { RemoveSprite(n); }

int GetSpriteWidth(int n) {
    const Sprite* s = FindSprite(n);
    return s ? s->width : 0;
}

int GetSpriteHeight(int n) {
    const Sprite* s = FindSprite(n);
    return s ? s->height : 0;
}

void SetSpriteClip(int n, int x, int y, int width, int height) {
    Sprite* s = FindSprite(n);
    if (!s) return;
    // All four values of -1 reset the clip to the whole picture.
    if (x == -1 && y == -1 && width == -1 && height == -1) {
        s->clipX = s->clipY = 0;
        s->clipWidth = s->width;
        s->clipHeight = s->height;
        return;
    }
    // Cut the rectangle to the picture (64-bit sums: any int arguments are safe).
    long long x0 = std::clamp<long long>(x, 0, s->width), y0 = std::clamp<long long>(y, 0, s->height);
    long long x1 = std::clamp<long long>(static_cast<long long>(x) + width, 0, s->width);
    long long y1 = std::clamp<long long>(static_cast<long long>(y) + height, 0, s->height);
    s->clipX = static_cast<int>(x0);
    s->clipY = static_cast<int>(y0);
    // A negative width or height leaves an empty clip, which blits then skip.
    s->clipWidth = static_cast<int>(std::max<long long>(0, x1 - x0));
    s->clipHeight = static_cast<int>(std::max<long long>(0, y1 - y0));
}

void BlitSpriteOpaque(int n, int x, int y) {
    const Sprite* s = FindSprite(n);
    Span sp;
    if (!s || !DrawingEnabled() || !CutToScreen(*s, x, y, sp)) return;
    std::uint16_t* dst = BackBuffer() + static_cast<std::size_t>(sp.dy) * kScreenWidth + sp.dx;
    // The source starts at the clipped origin, and rows advance by the full picture width, not the
    // clip width.
    const std::uint16_t* src = s->pixels.data() + static_cast<std::size_t>(sp.sy) * s->width + sp.sx;
    for (int row = 0; row < sp.h; ++row, dst += kScreenWidth, src += s->width) {
        std::memcpy(dst, src, sizeof(std::uint16_t) * sp.w);
    }
}

void BlitSpriteKeyed(int n, int x, int y) {
    const Sprite* s = FindSprite(n);
    Span sp;
    if (!s || !DrawingEnabled() || !CutToScreen(*s, x, y, sp)) return;
    std::uint16_t* dst = BackBuffer() + static_cast<std::size_t>(sp.dy) * kScreenWidth + sp.dx;
    const std::uint16_t* src = s->pixels.data() + static_cast<std::size_t>(sp.sy) * s->width + sp.sx;
    // The row routine is chosen on every call, from the draw path active at that moment.
    const KeyedRowFn copyRow = CurrentDrawPath() == DrawPath::Avx512 ? CopyKeyedRowAvx512
                               : CurrentDrawPath() == DrawPath::Avx2 ? CopyKeyedRowAvx2
                                                                     : CopyKeyedRow;
    for (int row = 0; row < sp.h; ++row, dst += kScreenWidth, src += s->width) copyRow(dst, src, sp.w, s->key);
}

void SetColourKey(int n, int r, int g, int b) {
    Sprite* s = FindSprite(n);
    // Colours that map to the current 565 key leave the change stamp alone.
    if (!s || s->key == Rgb565(r, g, b)) return;
    s->key = Rgb565(r, g, b);
    SpriteChanged(*s);
}

// Returns 1 when the two clip rectangles, placed at their positions, share a screen pixel where
// neither sprite is key. No screen cut applies, so sprites off the screen can still collide. For
// example, 10x10 clips at (0, 0) and (8, 5) overlap in x 8 to 10 and y 5 to 10.
int TestPixelCollision(int a, int xa, int ya, int b, int xb, int yb) {
    const Sprite* sa = FindSprite(a);
    const Sprite* sb = FindSprite(b);
    if (!sa || !sb) return 0;
    // The overlap of the two placed clip rectangles, in screen terms; a shared edge is empty.
    const long long left = std::max<long long>(xa, xb);
    const long long top = std::max<long long>(ya, yb);
    const long long right = std::min<long long>(static_cast<long long>(xa) + sa->clipWidth,
                                                static_cast<long long>(xb) + sb->clipWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(ya) + sa->clipHeight,
                                                 static_cast<long long>(yb) + sb->clipHeight);
    if (left >= right || top >= bottom) return 0;
    // Indices into the pixels, not row pointers: a sprite placed right of its clip x would put a
    // row's origin before the start of its pixels.
    const std::size_t width = static_cast<std::size_t>(right - left);
    // The row in the picture is clipY plus how far the overlap starts below the sprite's position;
    // the column is found the same way.
    std::size_t ia = static_cast<std::size_t>(sa->clipY + (top - ya)) * sa->width +
                     static_cast<std::size_t>(sa->clipX + (left - xa));
    std::size_t ib = static_cast<std::size_t>(sb->clipY + (top - yb)) * sb->width +
                     static_cast<std::size_t>(sb->clipX + (left - xb));
    for (long long y = top; y < bottom; ++y, ia += sa->width, ib += sb->width) {
        for (std::size_t i = 0; i < width; ++i) {
            if (sa->pixels[ia + i] != sa->key && sb->pixels[ib + i] != sb->key) return 1;
        }
    }
    return 0;
}

void CaptureScreenRegion(int n, int x, int y, int width, int height) {
    if (!SpriteSizeAllowed(width, height)) {
        RemoveSprite(n);
        return;
    }
    // Created zero-filled with mode 0, so any part that lies off the screen stays 0.
    Sprite& s = MakeSprite(n, width, height, 0);
    // Copy the part that lies on the screen; the rest stays black.
    const long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(x) + width, kScreenWidth);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + height, kScreenHeight);
    if (x0 >= x1 || y0 >= y1) return;
    for (long long row = y0; row < y1; ++row) {
        // With x = -5 and width 20, x0 is 0 and each copied row starts 5 pixels into the sprite's
        // row.
        std::memcpy(&s.pixels[static_cast<std::size_t>(row - y) * width + (x0 - x)],
                    BackBuffer() + row * kScreenWidth + x0, sizeof(std::uint16_t) * (x1 - x0));
    }
}

int WriteSpriteImageFile(int n, const std::string& name, int encoderTag) {
    const Sprite* s = FindSprite(n);
    // Only the PNG tag with a registered encoder writes; the whole picture is saved, and the clip
    // is ignored.
    if (!s || encoderTag != kPngEncoderTag || !pngEncoder) return 0;
    return WritePngRgb565(name, s->pixels.data(), s->width, s->height) ? 1 : 0;
}

void FillScreen(int r, int g, int b) {
    if (!DrawingEnabled()) return;
    // Fills the whole back buffer; clips play no part.
    std::fill_n(BackBuffer(), kScreenWidth * kScreenHeight, Rgb565(r, g, b));
}
