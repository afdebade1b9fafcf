// The screenshot writer: exactly IHDR, IDAT and IEND, 8-bit RGB, filter None, level 9, 565 widened by shifts.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "internal.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/sprites.h"

namespace {

// The whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores chunk lengths and IHDR fields big-endian.
std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

class PngWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // The process id in the name keeps concurrent test runs from sharing a directory.
        dir = std::filesystem::temp_directory_path() / ("png_writer_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Writes with kPngEncoderTag fail unless the encoder is registered after each Reset, as
        // the last test shows.
        RegisterPngEncoder();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PngWriterTest, ScreenshotFileHasExactlyTheStatedForm) {
    // A screen with a white pixel, a full-red one, and a gradient row.
    FillScreen(0, 0, 0);
    std::uint16_t* bb = plat::BackBuffer();
    bb[0] = 0xFFFF;
    bb[1] = plat::Rgb565(255, 0, 0);
    // x × 81 wraps within 16 bits, so the bottom row spreads over a wide range of 565 values.
    for (int x = 0; x < 800; ++x) bb[599 * 800 + x] = static_cast<std::uint16_t>(x * 81);
    CaptureScreenRegion(10000, 0, 0, 800, 600);
    const std::string path = (dir / "Screenshot 0.png").string();
    ASSERT_EQ(WriteSpriteImageFile(10000, path, kPngEncoderTag), 1);

    const auto file = ReadAll(path);
    ASSERT_GT(file.size(), 8u);
    // Chunks in order: IHDR, one or more IDAT, IEND; nothing else.
    std::vector<std::string> chunks;
    std::vector<unsigned char> idat;
    // Past the 8-byte signature, each chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC: 12 bytes plus its length.
    for (size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t len = Be32(&file[at]);
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        // Runs of one type count once, so several IDAT chunks in a row still match the single
        // "IDAT" expected below.
        if (chunks.empty() || chunks.back() != type) chunks.push_back(type);
        if (type == "IHDR") {
            EXPECT_EQ(Be32(&file[at + 8]), 800u);
            EXPECT_EQ(Be32(&file[at + 12]), 600u);
            EXPECT_EQ(file[at + 16], 8);   // bit depth
            EXPECT_EQ(file[at + 17], 2);   // RGB
            // Compression method and filter method, both 0.
            EXPECT_EQ(file[at + 18], 0);
            EXPECT_EQ(file[at + 19], 0);
            EXPECT_EQ(file[at + 20], 0);   // no interlace
        }
        if (type == "IDAT") idat.insert(idat.end(), &file[at + 8], &file[at + 8 + len]);
        at += 12 + len;
    }
    EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_GE(idat.size(), 2u);
    // The top two bits of the second zlib header byte are its compression level field, where 3
    // means maximum compression.
    EXPECT_EQ(idat[1] >> 6, 3) << "zlib header does not say maximum compression";

    // Every row starts with filter type 0, and the pixels are the 565 values widened by shifts.
    std::vector<unsigned char> raw(600 * (1 + 800 * 3));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < 600; ++y) ASSERT_EQ(raw[y * 2401], 0) << "row " << y;
    auto pixel = [&](int x, int y) {
        const unsigned char* p = &raw[y * 2401 + 1 + x * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // 0xFFFF widens by shifts alone, with nothing filled into the low bits: 31 << 3 = 248, 63 << 2
    // = 252, 31 << 3 = 248.
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{248, 252, 248}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{248, 0, 0}));
    EXPECT_EQ(pixel(2, 0), (std::vector<int>{0, 0, 0}));
    for (int x = 0; x < 800; ++x) {
        const std::uint16_t v = static_cast<std::uint16_t>(x * 81);
        ASSERT_EQ(pixel(x, 599), (std::vector<int>{(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3}));
    }

    // libpng reads it back as the same picture.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // Bytes 0 and 3 are the red values of the white pixel and the red pixel.
    EXPECT_EQ(pixels[0], 248);
    EXPECT_EQ(pixels[3], 248);
}

TEST_F(PngWriterTest, OverwritesAndFailsCleanly) {
    CreateBlankSprite(1, 3, 2, 0);
    const std::string path = (dir / "Screenshot 1.png").string();
    { std::ofstream(path) << "an older file of the same name, longer than the new picture will be..."; }
    ASSERT_EQ(WriteSpriteImageFile(1, path, kPngEncoderTag), 1);
    const auto file = ReadAll(path);
    EXPECT_EQ(file[1], 'P');
    // Byte 16 follows the signature and the IHDR length and type: the width of the 3 × 2 sprite.
    EXPECT_EQ(Be32(&file[16]), 3u);

    // Each failure returns 0: a missing sprite, an unregistered tag, and a directory that does not
    // exist.
    EXPECT_EQ(WriteSpriteImageFile(2, (dir / "none.png").string(), kPngEncoderTag), 0);  // no sprite
    EXPECT_EQ(WriteSpriteImageFile(1, (dir / "tag.png").string(), 0x504D42), 0);         // no such encoder
    EXPECT_EQ(WriteSpriteImageFile(1, (dir / "missing" / "x.png").string(), kPngEncoderTag), 0);
    // Failed writes create no file.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "tag.png"));

    // Reset also empties the encoder registry, so the same write now fails.
    headless::Reset();  // the encoder list starts empty
    CreateBlankSprite(1, 3, 2, 0);
    EXPECT_EQ(WriteSpriteImageFile(1, (dir / "unregistered.png").string(), kPngEncoderTag), 0);
}

}  // namespace
