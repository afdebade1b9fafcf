// Sprites: loading from memory, blank sprites, clips, blits cut to the screen, keys and collision.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "draw_internal.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/sprites.h"
#include "platform/image_fixtures.h"

using plat::Rgb565;

namespace {

// Reset drops the decoder registrations (see the decoder test further down), so each test
// registers PNG and JPEG again.
class SpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        RegisterPngDecoder();
        RegisterJpegDecoder();
    }
    // The back buffer is row-major with a stride of kScreenWidth, and there is no bounds check.
    static std::uint16_t Screen(int x, int y) { return plat::BackBuffer()[y * plat::kScreenWidth + x]; }
    // A sprite whose pixel (x, y) is the value 1 + x + 16 y (never black).
    static void MakeNumbered(int n, int w, int h) {
        // Pixel (7, 4), for example, holds 1 + 7 + 64 = 72, so a screen pixel's value shows which
        // sprite pixel landed there as long as the width stays within 16.
        ASSERT_EQ(CreateBlankSprite(n, w, h, 0), 1);
        plat::Sprite* s = plat::FindSprite(n);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) s->pixels[y * w + x] = static_cast<std::uint16_t>(1 + x + 16 * y);
    }
};

TEST_F(SpritesTest, BlankSpritesAreBlackAndSized) {
    EXPECT_EQ(CreateBlankSprite(3, 500, 1930, 1), 1);
    EXPECT_EQ(GetSpriteWidth(3), 500);
    EXPECT_EQ(GetSpriteHeight(3), 1930);
    const plat::Sprite* s = plat::FindSprite(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->key, 0);
    for (std::uint16_t p : s->pixels) ASSERT_EQ(p, 0);
    DestroySprite(3);
    EXPECT_EQ(GetSpriteWidth(3), 0);
    EXPECT_EQ(GetSpriteHeight(3), 0);
    // A zero width, a negative height and 100000 x 100000 (1e10 pixels, more than 32 bits) are all
    // refused, and none of them leaves a sprite behind.
    EXPECT_EQ(CreateBlankSprite(4, 0, 10, 0), 0);
    EXPECT_EQ(CreateBlankSprite(4, 10, -1, 0), 0);
    EXPECT_EQ(CreateBlankSprite(4, 100000, 100000, 0), 0);
    EXPECT_EQ(plat::FindSprite(4), nullptr);
}

TEST_F(SpritesTest, ClipIsCutToThePicture) {
    struct Case {
        int x, y, w, h;
        int cx, cy, cw, ch;
    };
    // Width 40 and x 32 leave 8 columns, and height 32 is cut to the picture's 30. Starting at -5
    // moves the origin to 0 and shrinks 10 to 5. At x 50 the origin is pulled back to 40 with
    // width 0, while the height stays 10.
    const Case cases[] = {
        {-1, -1, -1, -1, 0, 0, 40, 30},   // whole picture
        {8, 4, 10, 6, 8, 4, 10, 6},       // inside
        {32, 0, 32, 32, 32, 0, 8, 30},    // reaching past the right and bottom edges
        {-5, -5, 10, 10, 0, 0, 5, 5},     // starting before the picture
        {50, 0, 10, 10, 40, 0, 0, 10},    // entirely outside: nothing to draw
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The sprite is made again on each pass so each clip starts from a fresh sprite.
        CreateBlankSprite(1, 40, 30, 0);
        SetSpriteClip(1, c.x, c.y, c.w, c.h);
        const plat::Sprite* s = plat::FindSprite(1);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
        EXPECT_EQ(s->clipX, c.cx);
        EXPECT_EQ(s->clipY, c.cy);
        EXPECT_EQ(s->clipWidth, c.cw);
        EXPECT_EQ(s->clipHeight, c.ch);
    }
    SetSpriteClip(99, 0, 0, 1, 1);  // no sprite: nothing happens
}

TEST_F(SpritesTest, OpaqueBlitDrawsTheClipCutToTheScreen) {
    MakeNumbered(1, 16, 16);
    SetSpriteClip(1, 4, 2, 8, 8);
    // Screen (0, 0) shows clip (3, 2), which is sprite (7, 4). The clip reaches screen columns -3
    // to 4 and rows -2 to 5, so (5, 0) and (0, 6) stay black.
    BlitSpriteOpaque(1, -3, -2);  // the first 3 columns and 2 rows of the clip are off the screen
    EXPECT_EQ(Screen(0, 0), 1 + 7 + 16 * 4);
    // Screen (4, 5) is clip (7, 7), i.e. sprite (11, 9) = 1 + 11 + 144.
    EXPECT_EQ(Screen(4, 5), 1 + 11 + 16 * 9);
    EXPECT_EQ(Screen(5, 0), 0);
    EXPECT_EQ(Screen(0, 6), 0);

    // Only a 4 x 3 corner of the 8 x 8 clip fits, and screen (799, 599) shows clip (3, 2).
    BlitSpriteOpaque(1, 796, 597);  // cut at the right and bottom edges
    EXPECT_EQ(Screen(796, 597), 1 + 4 + 16 * 2);
    EXPECT_EQ(Screen(799, 599), 1 + 7 + 16 * 4);

    FillScreen(0, 0, 0);
    // Each placement misses the screen entirely, either just past an edge or far enough that
    // adding the clip size would overflow an int. The whole screen must stay black.
    BlitSpriteOpaque(1, 800, 0);
    BlitSpriteOpaque(1, 0, 600);
    BlitSpriteOpaque(1, -8, 0);
    BlitSpriteOpaque(1, -2147483647, -2147483647);
    BlitSpriteOpaque(1, 2147483647, 2147483647);
    for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) ASSERT_EQ(plat::BackBuffer()[i], 0);
}

TEST_F(SpritesTest, KeyedBlitLeavesOutTheKeyColourInRgb565) {
    CreateBlankSprite(2, 4, 1, 0);
    plat::Sprite* s = plat::FindSprite(2);
    s->pixels = {Rgb565(255, 0, 255), Rgb565(10, 20, 30), 0, Rgb565(250, 3, 250)};
    FillScreen(0, 255, 0);
    const std::uint16_t green = Rgb565(0, 255, 0);

    // Pixel 2 is black, the default key, so the green below it stays.
    BlitSpriteKeyed(2, 10, 10);  // default key black
    EXPECT_EQ(Screen(10, 10), Rgb565(255, 0, 255));
    EXPECT_EQ(Screen(12, 10), green);

    FillScreen(0, 255, 0);
    // Both colours reduce to 31, 0, 31 in five-six-five bits.
    SetColourKey(2, 255, 0, 255);  // 250, 3, 250 has the same RGB565 value
    BlitSpriteKeyed(2, 10, 10);
    EXPECT_EQ(Screen(10, 10), green);
    EXPECT_EQ(Screen(11, 10), Rgb565(10, 20, 30));
    // Once black is no longer the key, the black pixel is drawn.
    EXPECT_EQ(Screen(12, 10), 0);
    EXPECT_EQ(Screen(13, 10), green);
}

// Every path of the keyed blit copies exactly the pixels that are not key, for clips of any width
// (the vector paths take 16 or 32 pixels at a time) and at the screen's edges.
TEST_F(SpritesTest, KeyedBlitsOnEveryPathCopyThePixelsThatAreNotKey) {
    constexpr int w = 75, h = 9;
    ASSERT_EQ(CreateBlankSprite(3, w, h, 0), 1);
    plat::Sprite* s = plat::FindSprite(3);
    // A pixel is key when its index is a multiple of 5 or falls in the first 9 of every 37, which
    // gives single key pixels and runs of them. Every other pixel takes a scrambled value.
    for (int i = 0; i < w * h; ++i) s->pixels[i] = (i * 7) % 5 == 0 || i % 37 < 9 ? 0x1234 : static_cast<std::uint16_t>(i * 40503);
    // 0x10 >> 3 = 2, 0x44 >> 2 = 17 and 0xA0 >> 3 = 20, which give (2 << 11) | (17 << 5) | 20 =
    // 0x1234.
    SetColourKey(3, 0x10, 0x44, 0xA0);  // 0x1234
    ASSERT_EQ(s->key, 0x1234);
    struct Case {
        int clipX, clipWidth, x, y;
    };
    // Widths of 1, 17, 33, 64, 70 and 75 leave different remainders after 16- or 32-pixel steps.
    // The last four cases run off the left, right, bottom, and top-left edges.
    const Case cases[] = {{0, 75, 10, 10},  {3, 1, 5, 20},     {2, 17, 100, 30}, {5, 33, 200, 40},  {0, 64, 300, 50},
                          {1, 70, -20, 60}, {0, 75, 760, 70},  {0, 75, 30, 595}, {4, 31, -3, -4}};
    // The expected screen is built pixel by pixel in the same case order, copying only non-key
    // pixels that land on the screen.
    std::vector<std::uint16_t> expected(plat::kScreenWidth * plat::kScreenHeight);
    // A varied background shows any pixel a path writes wrongly or skips.
    for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) expected[i] = static_cast<std::uint16_t>(i * 31);
    for (const Case& c : cases)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < c.clipWidth; ++x) {
                const int sx = c.x + x, sy = c.y + y;
                const std::uint16_t p = s->pixels[y * w + c.clipX + x];
                if (sx >= 0 && sx < plat::kScreenWidth && sy >= 0 && sy < plat::kScreenHeight && p != 0x1234)
                    expected[sy * plat::kScreenWidth + sx] = p;
            }
    for (plat::DrawPath path : {plat::DrawPath::Scalar, plat::DrawPath::Avx2, plat::DrawPath::Avx512}) {
        // SetDrawPath returns the path actually selected, so paths the CPU can't run are skipped.
        if (plat::SetDrawPath(path) != path) continue;
        for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) plat::BackBuffer()[i] = static_cast<std::uint16_t>(i * 31);
        for (const Case& c : cases) {
            SetSpriteClip(3, c.clipX, 0, c.clipWidth, h);
            BlitSpriteKeyed(3, c.x, c.y);
        }
        int differ = 0;
        for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) differ += plat::BackBuffer()[i] != expected[i];
        EXPECT_EQ(differ, 0) << "path " << static_cast<int>(path);
    }
    // After the loop the widest path is requested again, whichever path the loop ended on.
    plat::SetDrawPath(plat::DrawPath::Avx512);
}

TEST_F(SpritesTest, FillScreenConvertsToRgb565) {
    FillScreen(255, 255, 255);
    EXPECT_EQ(Screen(0, 0), 0xFFFF);
    // 8 >> 3, 4 >> 2 and 8 >> 3 are each 1, one step in each field.
    FillScreen(8, 4, 8);
    EXPECT_EQ(Screen(799, 599), (1 << 11) | (1 << 5) | 1);
}

TEST_F(SpritesTest, CollisionNeedsOverlapOfUnkeyedPixels) {
    CreateBlankSprite(1, 10, 10, 0);
    CreateBlankSprite(2, 10, 10, 0);
    // Both sprites become fully solid white, as their key is 0.
    std::fill(plat::FindSprite(1)->pixels.begin(), plat::FindSprite(1)->pixels.end(), 0xFFFF);
    std::fill(plat::FindSprite(2)->pixels.begin(), plat::FindSprite(2)->pixels.end(), 0xFFFF);
    // Sprite 1 covers 0 to 9 on each axis, so sprite 2 at (9, 9) shares only the corner pixel,
    // while at (10, 0) it merely touches.
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, 9, 9), 1);   // one pixel overlaps
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, 10, 0), 0);  // shared edge
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, 0, 10), 0);
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, -9, -9), 1);
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 3, 0, 0), 0);   // no such sprite

    // Only keyed pixels in the overlap: no collision.
    plat::Sprite* a = plat::FindSprite(1);
    // The bottom-right 5 x 5 quarter of sprite 1 is set to the key.
    for (int y = 5; y < 10; ++y)
        for (int x = 5; x < 10; ++x) a->pixels[y * 10 + x] = 0;
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, 5, 5), 0);
    // One column to the left takes in sprite 1's solid column 4 on rows 5 to 9.
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, 4, 5), 1);

    // The clip is the shape compared, placed at the position given.
    SetSpriteClip(1, 5, 5, 5, 5);  // all keyed
    EXPECT_EQ(TestPixelCollision(1, 0, 0, 2, 0, 0), 0);
    // The 5 x 5 clip at (100, 100) covers 100 to 104, so sprite 2 at (104, 104) meets its last
    // solid pixel and at (105, 104) misses.
    SetSpriteClip(1, 0, 0, 5, 5);
    EXPECT_EQ(TestPixelCollision(1, 100, 100, 2, 104, 104), 1);
    EXPECT_EQ(TestPixelCollision(1, 100, 100, 2, 105, 104), 0);
}

// Only the one solid pixel of a clipped sprite is hit, wherever the sprite is placed: right of its
// clip x, left of it, off the screen, at the ends of the int range, and with either sprite first.
TEST_F(SpritesTest, CollisionFindsTheClippedPixelAtAnyPlacement) {
    ASSERT_EQ(CreateBlankSprite(1, 8, 6, 0), 1);
    plat::FindSprite(1)->pixels[3 * 8 + 5] = 0xFFFF;  // the pixel (5, 3)
    // (5 - 3, 3 - 2) gives (2, 1) in clip coordinates.
    SetSpriteClip(1, 3, 2, 4, 3);                      // it is (2, 1) inside the clip
    ASSERT_EQ(CreateBlankSprite(2, 1, 1, 0), 1);
    plat::FindSprite(2)->pixels[0] = 0xFFFF;
    // At (INT_MAX - 4, INT_MAX - 3) the 4 x 3 clip ends at INT_MAX - 1 on both axes, and the solid
    // pixel sits at INT_MAX - 2.
    const int placements[][2] = {{0, 0},       {1, 1},         {2, 0},         {300, 200},
                                 {-3, -2},     {-2, -1},       {-1000, 700},   {5000, -5000},
                                 {INT_MIN, INT_MIN}, {INT_MAX - 4, INT_MAX - 3}};
    for (const auto& p : placements) {
        // Working in long long keeps the +2 and the probe offsets from overflowing. Probes outside
        // the int range are skipped rather than passed in.
        const long long hx = static_cast<long long>(p[0]) + 2, hy = static_cast<long long>(p[1]) + 1;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const long long bx = hx + dx, by = hy + dy;
                if (bx < INT_MIN || bx > INT_MAX || by < INT_MIN || by > INT_MAX) continue;
                // The one-pixel sprite must hit only on the solid pixel itself and miss all eight
                // neighbours.
                const int hit = dx == 0 && dy == 0;
                SCOPED_TRACE(testing::Message() << "at " << p[0] << ", " << p[1] << " probe " << dx << ", " << dy);
                EXPECT_EQ(TestPixelCollision(1, p[0], p[1], 2, int(bx), int(by)), hit);
                EXPECT_EQ(TestPixelCollision(2, int(bx), int(by), 1, p[0], p[1]), hit);
            }
        }
    }
}

TEST_F(SpritesTest, CaptureCopiesTheBackBuffer) {
    MakeNumbered(1, 8, 8);
    FillScreen(0, 0, 0);
    BlitSpriteOpaque(1, 0, 0);
    // Width 4 and height 2 taken at screen (2, 3): pixel 0 is 1 + 2 + 48 and pixel 7, row 1 column
    // 3, is screen (5, 4) = 1 + 5 + 64.
    CaptureScreenRegion(7, 2, 3, 4, 2);
    ASSERT_EQ(GetSpriteWidth(7), 4);
    ASSERT_EQ(GetSpriteHeight(7), 2);
    EXPECT_EQ(plat::FindSprite(7)->pixels[0], 1 + 2 + 16 * 3);
    EXPECT_EQ(plat::FindSprite(7)->pixels[7], 1 + 5 + 16 * 4);

    // Capturing again replaces sprite 7 with a 4 x 1 strip. Columns 0 and 1 lie off the screen,
    // and column 2 is screen (0, 0), which holds 1.
    CaptureScreenRegion(7, -2, 0, 4, 1);  // off-screen parts stay black
    EXPECT_EQ(plat::FindSprite(7)->pixels[0], 0);
    EXPECT_EQ(plat::FindSprite(7)->pixels[2], 1);
}

struct LoadCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool exact;  // lossless: every pixel must match the pattern
};

TEST_F(SpritesTest, LoadsEveryPictureKind) {
    const LoadCase cases[] = {
        {"png rgb", fixtures::MakePng(7, 5, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE), true},
        {"png rgba", fixtures::MakePng(7, 5, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE), true},
        {"png adam7", fixtures::MakePng(7, 5, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7), true},
        {"png rgba adam7 16-bit", fixtures::MakePng(7, 5, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, 16), true},
        {"bmp bottom-up", fixtures::MakeBmp(7, 5), true},
        {"bmp top-down", fixtures::MakeBmp(7, 5, true), true},
        {"jpeg", fixtures::MakeJpeg(7, 5), false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is expected back unchanged in the sprite's mode field.
        ASSERT_EQ(LoadSpriteImage(20, c.bytes.data(), c.bytes.size(), 4), 1);
        const plat::Sprite* s = plat::FindSprite(20);
        ASSERT_EQ(s->width, 7);
        ASSERT_EQ(s->height, 5);
        EXPECT_EQ(s->mode, 4);
        EXPECT_EQ(s->clipWidth, 7);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                const fixtures::Rgb p = fixtures::Pattern(x, y);
                // The lossy case is compared against the fixed colour 200, 100, 40 rather than the
                // pattern.
                const std::uint16_t want = c.exact ? Rgb565(p.r, p.g, p.b) : Rgb565(200, 100, 40);
                if (c.exact) {
                    ASSERT_EQ(s->pixels[y * 7 + x], want) << x << "," << y;
                } else {  // lossy: within one step of each channel
                    const std::uint16_t got = s->pixels[y * 7 + x];
                    // The fields are red in the top 5 bits, green in the middle 6 and blue in the
                    // low 5.
                    EXPECT_NEAR(got >> 11, want >> 11, 1);
                    EXPECT_NEAR((got >> 5) & 63, (want >> 5) & 63, 1);
                    EXPECT_NEAR(got & 31, want & 31, 1);
                }
            }
        }
    }
}

TEST_F(SpritesTest, GreyAndPalettePngsBecomeRgb) {
    auto grey = fixtures::MakePng(3, 2, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE);
    // pixels[4] is (1, 1) in a picture 3 wide.
    ASSERT_EQ(LoadSpriteImagePlain(1, grey.data(), grey.size()), 1);
    const unsigned char g = fixtures::Pattern(1, 1).g;
    EXPECT_EQ(plat::FindSprite(1)->pixels[4], Rgb565(g, g, g));

    auto pal = fixtures::MakePng(4, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE);
    ASSERT_EQ(LoadSpriteImagePlain(1, pal.data(), pal.size()), 1);
    EXPECT_EQ(plat::FindSprite(1)->pixels[0], 0);
    EXPECT_EQ(plat::FindSprite(1)->pixels[1], Rgb565(255, 0, 0));
    EXPECT_EQ(plat::FindSprite(1)->pixels[3], Rgb565(0, 0, 255));
}

TEST_F(SpritesTest, BadPicturesLeaveTheNumberEmpty) {
    auto png = fixtures::MakePng(16, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE);
    auto jpeg = fixtures::MakeJpeg(16, 16);
    auto bmp = fixtures::MakeBmp(16, 16);
    auto corrupt = png;
    // Bytes 40 onward lie past the 8-byte signature and the 25-byte IHDR chunk, so the header
    // still parses. The last 12 bytes, the IEND chunk, are left intact.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    auto hugeBmp = bmp;
    // Offset 18 is the BMP width field.
    fixtures::Put32(hugeBmp, 18, 0x7FFFFFFF);
    auto bmp32 = bmp;
    // Offset 28 is the bits-per-pixel field.
    bmp32[28] = 32;
    auto hugePng = png;  // IHDR width 2^30 (the CRC no longer matches either)
    hugePng[16] = 0x40;

    const std::vector<std::vector<unsigned char>> bad = {
        {},
        {0x89, 'P', 'N', 'G'},
        std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2),
        std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 200),
        std::vector<unsigned char>(jpeg.begin(), jpeg.end() - 40),  // cut inside the picture data
        std::vector<unsigned char>(png.begin(), png.end() - 12),    // no IEND
        std::vector<unsigned char>(bmp.begin(), bmp.begin() + 100),
        corrupt,
        hugeBmp,
        bmp32,
        hugePng,
        {'G', 'I', 'F', '8', '9', 'a'},
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // A blank sprite fills the number first, so each failed load must also clear the picture
        // that was already there.
        ASSERT_EQ(CreateBlankSprite(5, 2, 2, 0), 1);
        EXPECT_EQ(LoadSpriteImage(5, bad[i].data(), bad[i].size(), 0), 0);
        EXPECT_EQ(GetSpriteWidth(5), 0);  // the old picture is gone too
    }
}

TEST_F(SpritesTest, PngAndJpegNeedTheirRegisteredDecoders) {
    // Reset leaves no decoder registered, even though the fixture registered them.
    headless::Reset();
    auto png = fixtures::MakePng(2, 2, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE);
    auto jpeg = fixtures::MakeJpeg(2, 2);
    auto bmp = fixtures::MakeBmp(2, 2);
    EXPECT_EQ(LoadSpriteImagePlain(1, png.data(), png.size()), 0);
    EXPECT_EQ(LoadSpriteImagePlain(1, jpeg.data(), jpeg.size()), 0);
    EXPECT_EQ(LoadSpriteImagePlain(1, bmp.data(), bmp.size()), 1);  // BMP is built in
    RegisterPngDecoder();
    EXPECT_EQ(LoadSpriteImagePlain(1, png.data(), png.size()), 1);
    RegisterJpegDecoder();
    EXPECT_EQ(LoadSpriteImagePlain(1, jpeg.data(), jpeg.size()), 1);
}

}  // namespace

namespace {

TEST(DecodeAhead, PicturesDecodedAheadAreInstalledByTheirLoadsAsTheyWouldBeDecoded) {
    headless::Reset();
    RegisterPngDecoder();
    RegisterJpegDecoder();
    const std::vector<unsigned char> png = fixtures::MakePng(37, 21, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE);
    const std::vector<unsigned char> jpeg = fixtures::MakeJpeg(40, 24);
    const std::vector<unsigned char> bmp = fixtures::MakeBmp(9, 7);
    const std::vector<unsigned char> bad(100, 'x');
    const std::vector<const std::vector<unsigned char>*> images = {&png, &jpeg, &bmp, &bad};
    std::vector<std::vector<std::uint16_t>> plain;
    // Ordinary loads give the reference pixels, and an empty vector marks a load that failed, as
    // the 100 bytes of 'x' should.
    for (const auto* image : images) {
        plain.push_back(LoadSpriteImage(1, image->data(), image->size(), 0) ? plat::FindSprite(1)->pixels
                                                                             : std::vector<std::uint16_t>{});
    }

    std::vector<PictureBytes> ahead;
    for (const auto* image : images) ahead.push_back({image->data(), image->size()});
    DecodePicturesAhead(ahead);
    // Loaded in another order than decoded: a load waits for its own picture.
    for (int i : {2, 0, 3, 1}) {
        SCOPED_TRACE(i);
        const int loaded = LoadSpriteImage(10 + i, images[i]->data(), images[i]->size(), 0);
        EXPECT_EQ(loaded, plain[i].empty() ? 0 : 1);
        if (loaded) {
            EXPECT_EQ(plat::FindSprite(10 + i)->pixels, plain[i]);
        }
    }
    // All four decoded pictures, the failed one included, have been taken by their loads.
    EXPECT_EQ(plat::PicturesDecodedAheadLeft(), 0);

    // The decoders still have to be registered when the picture is loaded.
    headless::Reset();
    // The pictures are decoded ahead again with no decoders registered.
    DecodePicturesAhead(ahead);
    EXPECT_EQ(LoadSpriteImage(1, png.data(), png.size(), 0), 0);
    EXPECT_EQ(LoadSpriteImage(2, bmp.data(), bmp.size(), 0), 1);
    // The PNG and BMP loads used up their entries, leaving the JPEG and the bad picture.
    EXPECT_EQ(plat::PicturesDecodedAheadLeft(), 2);
    headless::Reset();
    // Reset also discards pictures decoded ahead that were never loaded.
    EXPECT_EQ(plat::PicturesDecodedAheadLeft(), 0);
}

}  // namespace
