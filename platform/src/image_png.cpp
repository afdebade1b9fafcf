// PNG reading (from memory) and writing (screenshots) through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "internal.h"

namespace plat {
namespace {

// A read cursor over the in-memory file. ReadFromMemory keeps pos at or below size.
struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // The comparison is written as count > size - pos so it cannot overflow. png_error does not
    // return; it reaches PngError.
    if (count > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

// libpng requires an error handler not to return, so this jumps to the setjmp in DecodePngInto or
// WritePngInto.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything that must outlive a longjmp lives here, outside the setjmp frame.
struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> rgb;
    std::vector<png_bytep> rows;
    // info is passed only if it was created. png may still be null when png_create_read_struct
    // failed.
    ~PngReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

bool DecodePngInto(PngReadState& st, MemoryReader& reader, Image& out) {
    if (setjmp(png_jmpbuf(st.png))) return false;
    png_set_read_fn(st.png, &reader, ReadFromMemory);
    // These limits make png_read_info itself refuse oversized headers before any row buffer
    // exists.
    png_set_user_limits(st.png, kMaxSpriteSide, kMaxSpriteSide);
    // Caps a single chunk allocation at 8 MiB (8u << 20 = 8388608 bytes).
    png_set_chunk_malloc_max(st.png, 8u << 20);
    png_read_info(st.png, st.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(st.png, st.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (!SpriteSizeAllowed(static_cast<int>(width), static_cast<int>(height))) return false;

    // Everything to 8-bit RGB; alpha (and a transparency chunk) is dropped, not blended.
    if (depth == 16) png_set_strip_16(st.png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st.png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(st.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(st.png);
    png_set_strip_alpha(st.png);
    // Makes png_read_image run every pass of an interlaced picture, so the rows hold the finished
    // image.
    png_set_interlace_handling(st.png);
    // Applies the transforms above, so the row byte count reported next is the size after
    // conversion.
    png_read_update_info(st.png, st.info);

    const std::size_t rowBytes = png_get_rowbytes(st.png, st.info);
    // After the transforms, a row must hold exactly 3 bytes per pixel; for example, width 100
    // needs 300. Any other layout is refused.
    if (rowBytes != static_cast<std::size_t>(width) * 3) return false;
    st.rgb.resize(rowBytes * height);
    st.rows.resize(height);
    // The row pointers all point into one contiguous buffer, so the conversion below can walk it
    // as a single run of pixels.
    for (png_uint_32 y = 0; y < height; ++y) st.rows[y] = st.rgb.data() + rowBytes * y;
    png_read_image(st.png, st.rows.data());
    png_read_end(st.png, nullptr);  // a picture cut before its end is refused

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const unsigned char* p = st.rgb.data();
    // The pixels are written to out only after the whole image has been read.
    for (std::size_t i = 0; i < out.pixels.size(); ++i, p += 3) out.pixels[i] = Rgb565(p[0], p[1], p[2]);
    return true;
}

// The file is owned here so that it is closed on every path, including after a longjmp out of
// WritePngInto.
struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    std::vector<unsigned char> row;
    ~PngWriteState() {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

bool WritePngInto(PngWriteState& st, const std::uint16_t* pixels, int width, int height) {
    if (setjmp(png_jmpbuf(st.png))) return false;
    png_init_io(st.png, st.file);
    png_set_IHDR(st.png, st.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Filtering is turned off while compression is at its highest level, 9.
    png_set_filter(st.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(st.png, 9);
    png_write_info(st.png, st.info);
    st.row.resize(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* src = pixels + static_cast<std::size_t>(y) * width;
        unsigned char* d = st.row.data();
        for (int x = 0; x < width; ++x, d += 3) {
            // The channels are stored in red, green, blue order to match PNG_COLOR_TYPE_RGB set
            // above.
            d[0] = Red565(src[x]);
            d[1] = Green565(src[x]);
            d[2] = Blue565(src[x]);
        }
        png_write_row(st.png, st.row.data());
    }
    png_write_end(st.png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const void* data, std::size_t size, Image& out) {
    // The 8-byte PNG signature is compared before libpng is set up at all.
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return false;
    MemoryReader reader{static_cast<const unsigned char*>(data), size, 0};
    PngReadState st;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!st.png) return false;
    st.info = png_create_info_struct(st.png);
    if (!st.info) return false;
    return DecodePngInto(st, reader, out);
}

// Any failure after the file is opened removes the partly written file. A failure before that
// leaves the path untouched.
bool WritePngRgb565(const std::string& path, const std::uint16_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    bool ok = false;
    {
        PngWriteState st;
        st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
        if (!st.png) return false;
        st.info = png_create_info_struct(st.png);
        if (!st.info) return false;
        st.file = std::fopen(path.c_str(), "wb");
        if (!st.file) return false;
        ok = WritePngInto(st, pixels, width, height);
        if (ok) {
            // Write errors such as a full disk may only show up at flush or close, so both are
            // checked.
            ok = std::fflush(st.file) == 0 && !std::ferror(st.file);
            ok = (std::fclose(st.file) == 0) && ok;
            // Cleared so that the destructor does not close the file a second time.
            st.file = nullptr;
        }
    }
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace plat
