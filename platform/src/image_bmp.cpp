// Uncompressed 24-bit BMP pictures (Windows bitmap file header and an info header of 40 bytes or more).
#include <cstring>

#include "internal.h"

namespace plat {
namespace {
// Assembles the value from least to most significant byte, so the result does not depend on the
// host's byte order or on how p is aligned.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// out is written only after every header check below has passed, so a refused file leaves it as it
// was. Rows come out top to bottom, one RGB565 value per pixel.
bool DecodeBmp(const void* data, std::size_t size, Image& out) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The 14-byte file header plus the 40-byte info header is the least a file needs for the
    // fields read below.
    if (!p || size < 14 + 40 || p[0] != 'B' || p[1] != 'M') return false;
    const std::uint32_t pixelOffset = U32(p + 10);
    const std::uint32_t headerSize = U32(p + 14);
    // The subtraction cannot wrap, because size is at least 54 here.
    if (headerSize < 40 || headerSize > size - 14) return false;
    const auto width = static_cast<std::int32_t>(U32(p + 18));
    const auto rawHeight = static_cast<std::int32_t>(U32(p + 22));
    const std::uint16_t planes = U16(p + 26);
    const std::uint16_t bits = U16(p + 28);
    const std::uint32_t compression = U32(p + 30);
    if (planes != 1 || bits != 24 || compression != 0) return false;
    // Negating INT32_MIN would overflow.
    if (rawHeight == INT32_MIN) return false;
    // A negative height marks rows stored top row first. A positive height stores the bottom row
    // first.
    const bool topDown = rawHeight < 0;
    const std::int32_t height = topDown ? -rawHeight : rawHeight;
    if (!SpriteSizeAllowed(width, height)) return false;

    // Each file row is padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes,
    // rounded up to 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
    // The last row may come without its padding.
    const std::size_t needed = stride * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * 3;
    // pixelOffset is compared first, so size - pixelOffset cannot wrap.
    if (pixelOffset > size || needed > size - pixelOffset) return false;

    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t fileRow = topDown ? y : height - 1 - y;
        const unsigned char* s = p + pixelOffset + stride * static_cast<std::size_t>(fileRow);
        std::uint16_t* d = out.pixels.data() + static_cast<std::size_t>(y) * width;
        // BMP stores each pixel as blue, green, red, so the bytes go to Rgb565 reversed.
        for (std::int32_t x = 0; x < width; ++x, s += 3) d[x] = Rgb565(s[2], s[1], s[0]);
    }
    return true;
}

}  // namespace plat
