/*
 * Builds small pictures in memory for the loader tests, each coloured by Pattern so a test can
 * compute the expected colour of any pixel with the same function. MakePng encodes through libpng
 * and collects its output in a vector through a write callback. MakeJpeg encodes a flat colour
 * through libjpeg's in-memory destination. MakeBmp writes a 24-bit BMP header and rows by hand,
 * using Put32 for its little-endian fields. Each maker works alone, needs no setup and returns the
 * whole file as bytes.
 */
#pragma once
// Small pictures made in memory for the loader tests: PNG and JPEG through the libraries, BMP by hand.
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fixtures {

struct Rgb {
    unsigned char r, g, b;
};

// The colour of pixel (x, y) in every test picture.
inline Rgb Pattern(int x, int y) {
    // Each channel is cut to its low 8 bits: pixel (1, 2) gives r 47, g 103, b 190.
    return {static_cast<unsigned char>(x * 40 + 7), static_cast<unsigned char>(y * 50 + 3),
            static_cast<unsigned char>((x + y) * 30 + 100)};
}

// colourType: PNG_COLOR_TYPE_RGB, _RGB_ALPHA, _GRAY or _PALETTE; interlace: PNG_INTERLACE_NONE or _ADAM7.
inline std::vector<unsigned char> MakePng(int w, int h, int colourType, int interlace, int depth = 8) {
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The callback appends each chunk that libpng writes to out; nothing needs flushing, so no
    // flush function is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, depth, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Only a palette picture gets the palette; its pixels use indices (x + y) % 4.
    png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
    png_write_info(png, info);
    // Grey and palette pictures have one sample per pixel.
    const int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                                  : 1;
    const int bytesPerSample = depth == 16 ? 2 : 1;
    std::vector<unsigned char> image(static_cast<size_t>(w) * h * channels * bytesPerSample);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) {
        unsigned char* row = image.data() + static_cast<size_t>(y) * w * channels * bytesPerSample;
        rows[y] = row;
        for (int x = 0; x < w; ++x) {
            const Rgb c = Pattern(x, y);
            // The fourth sample, x * 17, is the alpha that RGB_ALPHA pictures use; a grey picture
            // takes the green value.
            unsigned char samples[4] = {c.r, c.g, c.b, static_cast<unsigned char>(x * 17)};
            if (colourType == PNG_COLOR_TYPE_GRAY) samples[0] = c.g;
            if (colourType == PNG_COLOR_TYPE_PALETTE) samples[0] = static_cast<unsigned char>((x + y) % 4);
            for (int ch = 0; ch < channels; ++ch) {
                // At depth 16 the same byte fills both halves of a sample, so a value v is stored
                // as v * 257.
                for (int b = 0; b < bytesPerSample; ++b) row[(x * channels + ch) * bytesPerSample + b] = samples[ch];
            }
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::vector<unsigned char> MakeJpeg(int w, int h, int quality = 100) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets buffer and size when compression finishes; the
    // bytes are copied out and the buffer is freed.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x) {
            // A flat colour survives the lossy round trip exactly enough to compare in RGB565.
            row[x * 3] = 200;
            row[x * 3 + 1] = 100;
            row[x * 3 + 2] = 40;
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

inline void Put32(std::vector<unsigned char>& v, size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<unsigned char>(x >> (8 * i));
}

// A 24-bit BMP; topDown stores a negative height.
inline std::vector<unsigned char> MakeBmp(int w, int h, bool topDown = false) {
    // Each row is padded to a multiple of 4 bytes: width 3 gives 9 bytes, rounded up to 12.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    // 54 bytes of header: a 14-byte file header and a 40-byte info header; the zero fill leaves
    // the compression field 0.
    std::vector<unsigned char> v(54 + stride * h, 0);
    v[0] = 'B';
    v[1] = 'M';
    // Total size at offset 2, the pixel data offset at 10, the info header size at 14, width at
    // 18, height at 22, planes at 26 and bits per pixel at 28.
    Put32(v, 2, static_cast<std::uint32_t>(v.size()));
    Put32(v, 10, 54);
    Put32(v, 14, 40);
    Put32(v, 18, static_cast<std::uint32_t>(w));
    Put32(v, 22, static_cast<std::uint32_t>(topDown ? -h : h));
    v[26] = 1;
    v[28] = 24;
    for (int y = 0; y < h; ++y) {
        // By default rows are stored from the bottom up, so picture row 0 goes last in the file.
        const int fileRow = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const Rgb c = Pattern(x, y);
            unsigned char* p = &v[54 + stride * fileRow + x * 3];
            // Each pixel is stored in B, G, R order.
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    return v;
}

}  // namespace fixtures
