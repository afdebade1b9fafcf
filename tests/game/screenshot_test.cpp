// F12 screenshots: numbered names, the capture of the back buffer and the PNG file written.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_folder.h"
#include "game/screenshot.h"
#include "internal.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from a reset headless platform, a registered PNG encoder and reset screenshot
// state, inside its own "screenshots" folder, so relative names such as "Screenshot 0.png" land
// there; TearDown leaves the folder before ending the platform.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        PlatformStart();
        RegisterPngEncoder();
        ResetScreenshotState();
        folder_.Enter("screenshots");
    }
    void TearDown() override {
        folder_.Leave();
        PlatformEnd();
    }
    TestFolder folder_;
};

// A file that cannot be opened gives an empty vector, which the size assertions then catch.
std::vector<unsigned char> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a big-endian 32-bit value as PNG stores lengths and header fields; bytes 00 00 03 20 give
// 800.
std::uint32_t Big32(const unsigned char* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

TEST_F(ScreenshotTest, WritesTheBackBufferAsAnRgbPngWithOnlyTheThreeChunks) {
    std::uint16_t* screen = plat::BackBuffer();
    // The pattern spreads values over all three channels; x 10, y 2 gives 824.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) screen[y * 800 + x] = static_cast<std::uint16_t>(x * 81 + y * 7);
    // Known corner values check the widening, which shifts without copying low bits, so white
    // becomes 248, 252, 248.
    screen[0] = 0xFFFF;           // full white
    screen[1] = 0xF800;           // pure red
    screen[599 * 800 + 799] = 0x07E0;  // pure green, bottom right

    // The first save after the reset takes number 0.
    SaveScreenshot();
    EXPECT_EQ(ScreenshotName(), "Screenshot 0.png");
    const std::vector<unsigned char> file = ReadFile("Screenshot 0.png");
    // The 8-byte signature plus IHDR's 25 bytes (length, type, 13 data bytes, CRC).
    ASSERT_GT(file.size(), 8u + 25u);

    // Chunk list and header fields.
    std::vector<std::string> chunks;
    // Each chunk is 12 bytes of length, type and CRC plus `length` data bytes; the walk stops once
    // fewer than 12 bytes remain.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = Big32(&file[at]);
        chunks.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
        if (chunks.size() == 1) {
            // IHDR data starts 8 bytes in: width, height, bit depth, colour type, compression,
            // filter, interlace.
            EXPECT_EQ(Big32(&file[at + 8]), 800u);
            EXPECT_EQ(Big32(&file[at + 12]), 600u);
            EXPECT_EQ(file[at + 16], 8);   // bit depth
            EXPECT_EQ(file[at + 17], 2);   // RGB
            EXPECT_EQ(file[at + 18], 0);
            EXPECT_EQ(file[at + 19], 0);
            EXPECT_EQ(file[at + 20], 0);   // not interlaced
        }
        at += 12 + length;
    }
    std::vector<std::string> expected{"IHDR"};
    while (chunks.size() > expected.size() + 1 && chunks[expected.size()] == "IDAT") expected.push_back("IDAT");
    expected.push_back("IEND");
    EXPECT_EQ(chunks, expected);

    // Every pixel widened by shifts alone.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    // Set after reading the header, so the output is 8-bit RGB whatever the file stored.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    int mismatches = 0;
    for (int i = 0; i < 800 * 600; ++i) {
        const std::uint16_t p = screen[i];
        // 0xF800 must read back as 248, 0, 0.
        if (rgb[3 * i] != ((p >> 11) << 3) || rgb[3 * i + 1] != (((p >> 5) & 0x3F) << 2) ||
            rgb[3 * i + 2] != ((p & 0x1F) << 3))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(rgb[0], 248);
    EXPECT_EQ(rgb[1], 252);
    EXPECT_EQ(rgb[2], 248);
    // The capture is left as sprite 10000 at the screen's size.
    EXPECT_EQ(GetSpriteWidth(10000), 800);
    EXPECT_EQ(GetSpriteHeight(10000), 600);
}

TEST_F(ScreenshotTest, NumbersCountUpAndOverwriteOldFiles) {
    { std::ofstream old("Screenshot 0.png"); old << "left by an earlier run"; }
    SaveScreenshot();
    SaveScreenshot();
    EXPECT_EQ(ScreenshotCounter(), 2);
    EXPECT_EQ(ScreenshotName(), "Screenshot 1.png");
    for (const char* name : {"Screenshot 0.png", "Screenshot 1.png"}) {
        const std::vector<unsigned char> file = ReadFile(name);
        ASSERT_GE(file.size(), 8u) << name;
        // Byte 1 of a PNG signature is 'P'; the stale text has 'e' there.
        EXPECT_EQ(file[1], 'P') << name;
    }
}

TEST_F(ScreenshotTest, AFileThatCannotBeWrittenStillUsesUpItsNumber) {
    // Writing to this name fails, yet the second save still goes to number 1.
    fs::create_directory("Screenshot 0.png");  // a directory stands where the file should go
    SaveScreenshot();
    SaveScreenshot();
    EXPECT_TRUE(fs::is_directory("Screenshot 0.png"));
    EXPECT_TRUE(fs::is_regular_file("Screenshot 1.png"));
    EXPECT_EQ(ScreenshotCounter(), 2);
}

}  // namespace
