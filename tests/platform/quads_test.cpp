// The quad renderer on small synthetic textures, with exact expected pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw_internal.h"
#include "internal.h"
#include "platform/draw2d.h"
#include "platform/quads.h"
#include "platform/sprites.h"

namespace {

constexpr int W = plat::kScreenWidth, H = plat::kScreenHeight;

// The back buffer is row-major, W pixels a row.
std::uint16_t& Px(int x, int y) { return plat::BackBuffer()[y * W + x]; }

void FillBuffer(std::uint16_t c) { std::fill(plat::BackBuffer(), plat::BackBuffer() + W * H, c); }

std::vector<std::uint16_t> Snapshot() { return {plat::BackBuffer(), plat::BackBuffer() + W * H}; }

// Sprite and quad n with texel (x, y) = f(x, y).
void MakeTexture(int n, int w, int h, const std::function<std::uint16_t(int, int)>& f) {
    // Sprite n and quad n share a number. The ASSERT below ends only this helper, not the calling
    // test.
    plat::Sprite& s = plat::MakeSprite(n, w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.pixels[y * w + x] = f(x, y);
    ASSERT_NE(CreateQuadFromSprite(n, n), 0);
}

// Distinct, non-black texels.
std::uint16_t Pattern(int x, int y) { return static_cast<std::uint16_t>(0x0841 + x * 0x1003 + y * 0x20C5) | 0x0020; }

class Quads : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::ClearSprites();
        plat::ResetQuads();
        plat::ResetDrawing();
        FillBuffer(0);
    }
    // Tests change the draw path and the shortcuts, so both are restored here. A scene a failed
    // test left open is ended first.
    void TearDown() override {
        EndQuadScene();
        plat::SetDrawPath(plat::DrawPath::Avx512);
        plat::SetQuadShortcuts(true);
    }
};

TEST_F(Quads, UprightQuadCopiesTheTextureInPlaceWithEitherFilter) {
    MakeTexture(1, 5, 3, Pattern);
    for (int filtering : {0, 1}) {
        FillBuffer(0x1234);
        BeginQuadScene();
        SetQuadFiltering(filtering);
        // At its texture size and full alpha, the quad's top-left texel lands on (20, 30). The box
        // checked below adds a border of two pixels on each side to catch any spill.
        DrawQuad(1, 20, 30, 255);
        EndQuadScene();
        for (int y = 28; y < 35; ++y)
            for (int x = 18; x < 27; ++x) {
                bool inside = x >= 20 && x < 25 && y >= 30 && y < 33;
                EXPECT_EQ(Px(x, y), inside ? Pattern(x - 20, y - 30) : 0x1234)
                    << "filter " << filtering << " at " << x << "," << y;
            }
    }
}

TEST_F(Quads, QuarterTurnsAreClockwiseAboutTheCentre) {
    MakeTexture(1, 4, 4, Pattern);
    struct Case {
        float degrees;
        int mode;
        std::function<std::uint16_t(int, int)> expected;  // picture at screen offset (X, Y)
    };
    const Case cases[] = {
        {90, 0, [](int X, int Y) { return Pattern(Y, 3 - X); }},
        {180, 0, [](int X, int Y) { return Pattern(3 - X, 3 - Y); }},
        {270, 0, [](int X, int Y) { return Pattern(3 - Y, X); }},
        {-90, 0, [](int X, int Y) { return Pattern(3 - Y, X); }},
        {450, 0, [](int X, int Y) { return Pattern(Y, 3 - X); }},
    };
    for (const Case& c : cases) {
        FillBuffer(0);
        // Resizing clears any earlier rotation, so each case turns from upright. Mode 0 sets the
        // angle.
        ResizeQuad(1, 4, 4);
        RotateQuad(1, c.degrees, c.mode);
        BeginQuadScene();
        DrawQuad(1, 10, 10, 255);
        EndQuadScene();
        // For 90 degrees, screen offset (3, 0) shows Pattern(0, 0): the top-left texel moves to
        // the top right, a clockwise turn. -90 matches 270, and 450 matches 90.
        for (int Y = 0; Y < 4; ++Y)
            for (int X = 0; X < 4; ++X)
                EXPECT_EQ(Px(10 + X, 10 + Y), c.expected(X, Y)) << c.degrees << " degrees at " << X << "," << Y;
        // The pixels just past the 4 × 4 block stay black, so a turn about the centre keeps the
        // same footprint.
        EXPECT_EQ(Px(14, 10), 0);
        EXPECT_EQ(Px(10, 14), 0);
    }
}

TEST_F(Quads, RotationModeZeroSetsOthersAdd) {
    MakeTexture(1, 6, 6, Pattern);
    auto draw = [](std::function<void()> rotate) {
        FillBuffer(0);
        rotate();
        BeginQuadScene();
        DrawQuad(1, 50, 50, 255);
        EndQuadScene();
        return Snapshot();
    };
    auto set90 = draw([] { RotateQuad(1, 90, 0); });
    auto added = draw([] {
        // 30 degrees set, then 60 added, gives the same pixels as 90 set in one call.
        RotateQuad(1, 30, 0);
        RotateQuad(1, 60, 1);
    });
    auto reset = draw([] {
        // The second mode-0 call replaces the 200 degrees rather than adding to them.
        RotateQuad(1, 200, 0);
        RotateQuad(1, 90, 0);
    });
    EXPECT_EQ(added, set90);
    EXPECT_EQ(reset, set90);
    // Resizing clears the rotation.
    auto upright = draw([] { ResizeQuad(1, 6, 6); });
    // Upright again, the top-left texel is back at the drawing position.
    EXPECT_EQ(Px(50, 50), Pattern(0, 0));
    EXPECT_NE(upright, set90);
}

// Texel: red 16/31 (132), green 63/63 (255), blue 0. Background: red 255, green 32/63 (130), blue 8/31 (66).
// Each lane: factor x value / 255 rounded, the two terms summed and capped at 255, then cut to 5/6/5 bits.
TEST_F(Quads, EachBlendPairAtHalfAlphaOverAKnownBackground) {
    // Tracing the first case below: red is 132 × 128 / 255 ≈ 66 plus 255 × 127 / 255 = 127, giving
    // 193, which cut to 5 bits is 24 (0xC000). Green 193 cut to 6 bits is 48 (0x0600), and blue is
    // 4, so the result is 0xC604.
    constexpr std::uint16_t kTexel = 0x87E0, kBackground = 0xFC08;
    MakeTexture(1, 2, 2, [](int, int) { return kTexel; });
    struct Case {
        int source, destination;
        std::uint16_t expected;
    } cases[] = {
        {5, 6, 0xC604},  // 66+127=193 -> 24, 128+65=193 -> 48, 0+33 -> 4
        {5, 7, 0xFFE8},  // 66+255, 128+130 capped; 0+66 -> 8
        {8, 3, 0x8400},  // background x texel: 132 -> 16, 130 -> 32, 0
        {3, 9, 0xFFE2},  // squares: 68+255, 255+66 capped; 0+17 -> 2
        {7, 8, kTexel},  // destination alpha reads as 1: the texel alone
        {9, 5, 0xFE04},  // 132+128 capped, 130+65=195 -> 48, 0+33 -> 4
    };
    for (const Case& c : cases) {
        FillBuffer(kBackground);
        BeginQuadScene();
        SetQuadBlendFactors(c.source, c.destination);
        // The 2 × 2 texture at (3, 3) covers (3, 3) to (4, 4), so (5, 5) must stay as the
        // background.
        DrawQuad(1, 3, 3, 128);
        EndQuadScene();
        EXPECT_EQ(Px(3, 3), c.expected) << c.source << "," << c.destination;
        EXPECT_EQ(Px(4, 4), c.expected) << c.source << "," << c.destination;
        EXPECT_EQ(Px(5, 5), kBackground);
    }
}

// At alpha 255 and 0 the alpha factors are whole: the texel or the background come through unchanged.
TEST_F(Quads, AlphaFactorsAtFullAndZeroAlpha) {
    constexpr std::uint16_t kTexel = 0x87E0, kBackground = 0xFC08;
    MakeTexture(1, 2, 2, [](int, int) { return kTexel; });
    struct Case {
        int source, destination, alpha;
        std::uint16_t expected;
    } cases[] = {
        {5, 6, 255, kTexel},       {5, 6, 0, kBackground}, {6, 5, 255, kBackground}, {6, 5, 0, kTexel},
        {5, 7, 255, 0xFFE8},  // 132+255, 255+130 capped, 0+66 -> 8
        {5, 9, 0, 0xFA02},    // no texel; the background squared: 255, 66 -> 16, 17 -> 2
        {3, 6, 255, 0x47E0},  // the texel squared: 68 -> 8, 255, 0; no background
    };
    for (const Case& c : cases) {
        FillBuffer(kBackground);
        BeginQuadScene();
        SetQuadBlendFactors(c.source, c.destination);
        DrawQuad(1, 3, 3, c.alpha);
        EndQuadScene();
        EXPECT_EQ(Px(3, 3), c.expected) << c.source << "," << c.destination << " at " << c.alpha;
    }
}

TEST_F(Quads, EveryNewSceneStartsWithStandardBlending) {
    MakeTexture(1, 1, 1, [](int, int) { return 0x87E0; });
    FillBuffer(0xFC08);
    BeginQuadScene();
    // Factors chosen in one scene do not carry into the next: the first draw below matches the
    // half-alpha result of pair (5, 6).
    SetQuadBlendFactors(5, 7);
    EndQuadScene();
    BeginQuadScene();
    DrawQuad(1, 0, 0, 128);
    SetQuadBlendFactors(2, 6);  // not a factor of ours: ignored
    DrawQuad(1, 1, 0, 128);
    EndQuadScene();
    EXPECT_EQ(Px(0, 0), 0xC604);
    EXPECT_EQ(Px(1, 0), 0xC604);
}

TEST_F(Quads, BlackTexelsLeaveTheBackground) {
    // A 4 x 4 texture whose left half is black.
    MakeTexture(1, 4, 4, [](int x, int y) { return x < 2 ? 0 : Pattern(x, y); });
    for (int filtering : {0, 1}) {
        FillBuffer(0x5555);
        // Each texel becomes 8 × 8 pixels, so the black texels cover x 0 to 15. Columns 12 to 19,
        // where filtering can blend across that edge, are left unchecked.
        ResizeQuad(1, 32, 32);  // magnified 8 times: bilinear where filtering is on
        BeginQuadScene();
        SetQuadFiltering(filtering);
        DrawQuad(1, 0, 0, 255);
        EndQuadScene();
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 12; ++x) EXPECT_EQ(Px(x, y), 0x5555) << filtering << " at " << x << "," << y;
            for (int x = 20; x < 32; ++x) EXPECT_NE(Px(x, y), 0x5555) << filtering << " at " << x << "," << y;
        }
    }
}

TEST_F(Quads, BilinearDiffersFromPointOnlyWhenMagnified) {
    MakeTexture(1, 8, 8, Pattern);
    auto draw = [](int filtering, float size, float degrees) {
        FillBuffer(0);
        ResizeQuad(1, size, size);
        RotateQuad(1, degrees, 0);
        BeginQuadScene();
        SetQuadFiltering(filtering);
        DrawQuad(1, 40, 40, 255);
        EndQuadScene();
        return Snapshot();
    };
    // Below three times magnification the two filters must give identical pixels, even when shrunk
    // and turned.
    EXPECT_EQ(draw(0, 8, 0), draw(1, 8, 0)) << "same size";
    EXPECT_EQ(draw(0, 4, 0), draw(1, 4, 0)) << "halved";
    EXPECT_EQ(draw(0, 5, 30), draw(1, 5, 30)) << "shrunk and turned";
    EXPECT_NE(draw(0, 24, 0), draw(1, 24, 0)) << "three times";
    // Magnified, the picture is smooth between two texel centres: the middle is the average.
    MakeTexture(2, 2, 1, [](int x, int) { return x == 0 ? plat::Rgb565(0, 0, 248) : plat::Rgb565(248, 0, 0); });
    FillBuffer(0);
    ResizeQuad(2, 200, 10);
    BeginQuadScene();
    SetQuadFiltering(1);
    DrawQuad(2, 0, 0, 255);
    EndQuadScene();
    EXPECT_EQ(Px(10, 5), plat::Rgb565(0, 0, 255));
    EXPECT_EQ(Px(190, 5), plat::Rgb565(255, 0, 0));
    // x = 100 lies halfway between the two texel centres, so red and blue each come out near half
    // of 31.
    int red = Px(100, 5) >> 11, blue = Px(100, 5) & 31;
    EXPECT_NEAR(red, 15, 1);
    EXPECT_NEAR(blue, 15, 1);
    SetQuadFiltering(0);  // it stays set otherwise
}

TEST_F(Quads, CornersArePlacedRelativeToTheDrawingPosition) {
    MakeTexture(1, 32, 32, [](int, int) { return plat::Rgb565(40, 200, 40); });
    // Corner offsets from the drawing position, clockwise from the top left: a 600 × 300 rectangle
    // that, drawn at (100, 250), fills x 100 to 699 and y 250 to 549.
    SetQuadCorners(1, 0, 0, 600, 0, 600, 300, 0, 300);
    BeginQuadScene();
    DrawQuad(1, 100, 250, 255);
    EndQuadScene();
    for (int y = 0; y < H; y += 1)
        for (int x = 0; x < W; x += (y >= 248 && y <= 551) ? 1 : 37) {
            bool inside = x >= 100 && x < 700 && y >= 250 && y < 550;
            ASSERT_EQ(Px(x, y), inside ? plat::Rgb565(40, 200, 40) : 0) << x << "," << y;
        }
}

TEST_F(Quads, ResizedQuadTurnsAboutItsCentre) {
    MakeTexture(1, 2, 2, [](int, int) { return 0xFFFF; });
    ResizeQuad(1, 20, 10);  // at (100, 100) its centre is (110, 105)
    RotateQuad(1, 90, 0);
    BeginQuadScene();
    DrawQuad(1, 100, 100, 255);
    EndQuadScene();
    for (int y = 90; y < 120; ++y)
        for (int x = 95; x < 125; ++x) {
            bool inside = x >= 105 && x < 115 && y >= 95 && y < 115;
            // Turned a quarter about (110, 105), the 20 × 10 quad becomes 10 wide and 20 tall: x
            // 105 to 114, y 95 to 114.
            ASSERT_EQ(Px(x, y), inside ? 0xFFFF : 0) << x << "," << y;
        }
}

// Additive drawing of a dim texel: a pixel drawn twice, or not at all, shows.
TEST_F(Quads, NeighbouringTrianglesNeitherOverlapNorGap) {
    constexpr std::uint16_t kDim = 0x0841;  // 8, 4, 8 after widening
    MakeTexture(1, 1, 1, [](int, int) { return kDim; });
    MakeTexture(2, 1, 1, [](int, int) { return kDim; });
    // The two quads share the corners (50.6, 12.1) and (47.2, 60.9), so their common edge crosses
    // pixel rows at fractional positions.
    SetQuadCorners(1, 10.3f, 10.7f, 50.6f, 12.1f, 47.2f, 60.9f, 8.8f, 55.5f);
    SetQuadCorners(2, 50.6f, 12.1f, 90.1f, 20.5f, 85.5f, 70.25f, 47.2f, 60.9f);
    BeginQuadScene();
    // Pair (5, 7) adds, so a pixel covered by both quads would hold more than kDim.
    SetQuadBlendFactors(5, 7);
    // A fractional drawing position moves both shared edges off whole pixels as well.
    DrawQuad(1, 0.25f, 100.5f, 255);
    DrawQuad(2, 0.25f, 100.5f, 255);
    EndQuadScene();
    int drawn = 0;
    for (int y = 100; y < 180; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint16_t p = Px(x, y);
            ASSERT_TRUE(p == 0 || p == kDim) << "drawn twice at " << x << "," << y;
            if (p) ++drawn;
        }
    // The union is about 3,800 pixels; scan a row through both quads for holes.
    EXPECT_GT(drawn, 3500);
    // Row 140 is about 40 pixels into both quads, after the 100.5 vertical offset.
    int first = -1, last = -1;
    for (int x = 0; x < 100; ++x)
        if (Px(x, 140)) {
            if (first < 0) first = x;
            last = x;
        }
    for (int x = first; x <= last; ++x) EXPECT_EQ(Px(x, 140), kDim) << "hole at " << x;
}

TEST_F(Quads, BrokenOrMissingQuadsDrawNothing) {
    MakeTexture(1, 4, 4, Pattern);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Draws inside a scene over a known fill and compares the whole screen with the fill.
    auto unchanged = [](const char* what, std::function<void()> f) {
        FillBuffer(0x4321);
        auto before = Snapshot();
        BeginQuadScene();
        f();
        EndQuadScene();
        EXPECT_EQ(Snapshot(), before) << what;
    };
    unchanged("zero size", [] {
        ResizeQuad(1, 0, 0);
        DrawQuad(1, 10, 10, 255);
    });
    unchanged("corners in a line", [] {
        SetQuadCorners(1, 0, 0, 10, 10, 20, 20, 30, 30);
        DrawQuad(1, 10, 10, 255);
    });
    unchanged("NaN corner", [nan] {
        SetQuadCorners(1, 0, 0, nan, 0, 40, 40, 0, 40);
        DrawQuad(1, 10, 10, 255);
    });
    unchanged("NaN position", [nan] {
        ResizeQuad(1, 40, 40);
        DrawQuad(1, nan, 10, 255);
    });
    unchanged("infinite size", [inf] {
        ResizeQuad(1, inf, 40);
        DrawQuad(1, 10, 10, 255);
    });
    unchanged("far off screen", [] {
        ResizeQuad(1, 40, 40);
        DrawQuad(1, -1e9f, 3e9f, 255);
        // At x = 800 the quad starts just past the right edge; at (-40, -40) a 40 × 40 quad ends
        // just before the top-left corner.
        DrawQuad(1, 800, 0, 255);
        DrawQuad(1, -40, -40, 255);
    });
    unchanged("no such quad", [] { DrawQuad(99, 10, 10, 255); });
    unchanged("sprite gone", [] {
        ResizeQuad(1, 40, 40);
        // The quad still exists, but the sprite it was made from does not.
        plat::RemoveSprite(1);
        DrawQuad(1, 10, 10, 255);
    });
    // Making a quad from a sprite that does not exist fails with 0.
    EXPECT_EQ(CreateQuadFromSprite(5, 12345), 0);
    // Outside a scene nothing is drawn either.
    MakeTexture(1, 4, 4, Pattern);
    FillBuffer(0);
    DrawQuad(1, 10, 10, 255);
    EXPECT_EQ(Px(10, 10), 0);
}

TEST_F(Quads, HugeQuadsAreClippedToTheScreen) {
    MakeTexture(1, 16, 16, Pattern);
    // The centre of the 5000 × 4000 quad, drawn at (-2100, -1700), is (400, 300), so the turned
    // quad covers the whole screen.
    ResizeQuad(1, 5000, 4000);
    RotateQuad(1, 33, 0);
    BeginQuadScene();
    SetQuadFiltering(1);
    DrawQuad(1, -2100, -1700, 255);
    EndQuadScene();
    SetQuadFiltering(0);
    for (int y = 0; y < H; y += 7)
        for (int x = 0; x < W; x += 7) ASSERT_NE(Px(x, y), 0) << x << "," << y;
}

// A quad's texels follow its sprite through every kind of write: each case changes pixel (0, 0) of
// a blue sprite after the quad has been drawn from it once.
TEST_F(Quads, EveryWriteToTheSpriteIsSeenByItsQuad) {
    static constexpr std::uint16_t kBlue = 0x001F, kGreen = 0x07E0, kBackground = 0x4208;
    // Writes go to sprite 1's pixels between BeginDrawingOn and EndDrawing.
    auto drawOnSprite = [](const std::function<void()>& draw) {
        ASSERT_NE(BeginDrawingOn(GetSpriteDrawTarget(1)), 0);
        draw();
        EndDrawing();
    };
    struct Case {
        const char* what;
        std::function<void()> write;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"made again", [] { std::fill_n(plat::MakeSprite(1, 2, 2, 4).pixels.begin(), 4, kGreen); }, kGreen},
        {"written in place",
         [] {
             plat::Sprite& s = *plat::FindSprite(1);
             s.pixels[0] = kGreen;
             plat::SpriteChanged(s);
         },
         kGreen},
        {"a box", [&] { drawOnSprite([] { FillBoxWithColour(0, 0, 1, 1, PackRgb(0, 255, 0)); }); }, kGreen},
        {"a box in the drawing colour",
         [&] {
             drawOnSprite([] {
                 SetDrawingColour(0, 255, 0);
                 FillBoxCurrentColour(0, 0, 1, 1);
             });
         },
         kGreen},
        {"a text's background",
         [&] {
             CreateNumberedFont(0, "Arial", 12, 0);
             drawOnSprite([] {
                 SelectDrawingFont(GetFontHandle(0));
                 SetTextBackgroundColour(0, 255, 0);
                 DrawTextAtCursor(" ");
             });
         },
         kGreen},
        {"its key", [] { SetColourKey(1, 0, 0, 255); }, kBackground},
        {"a capture of the screen",
         [] {
             Px(700, 500) = kGreen;
             // Copies a 2 × 2 screen block whose first pixel was just set to green into sprite 1.
             CaptureScreenRegion(1, 700, 500, 2, 2);
         },
         kGreen},
    };
    for (const Case& c : cases) {
        // Each case starts from a new blue sprite. The first pass draws it once so the quad has
        // used the texels; the second pass applies the write and draws again.
        MakeTexture(1, 2, 2, [](int, int) { return kBlue; });
        for (bool again : {false, true}) {
            if (again) c.write();
            FillBuffer(kBackground);
            BeginQuadScene();
            DrawQuad(1, 0, 0, 255);
            EndQuadScene();
            EXPECT_EQ(Px(0, 0), again ? c.expected : kBlue) << c.what;
        }
    }
}

// A texture with key texels around and inside, drawn upright, scaled, turned and mirrored.
void MakeKeyedTexture(int n) {
    MakeTexture(n, 24, 20, [](int x, int y) {
        // Zero texels form the left two columns, the bottom row, a lower-right block, a top-right
        // strip and a scattered diagonal set.
        if ((x * 7 + y * 3) % 11 == 0 || (x > 14 && y > 12) || x < 2 || y == 19 || (y < 3 && x > 9)) return std::uint16_t{0};
        return static_cast<std::uint16_t>(Pattern(x, y) ^ (x * 0x0841));
    });
}

struct Rect {
    int x, y, w, h;
};

std::vector<std::uint16_t> Noise() {
    std::vector<std::uint16_t> b(W * H);
    // The int index is converted to unsigned, so the product wraps modulo 2³². The background is
    // the same on every call and differs from pixel to pixel.
    for (int i = 0; i < W * H; ++i) b[i] = static_cast<std::uint16_t>(i * 2654435761u >> 13);
    return b;
}

// On the noise, a scene that uses every blend pair, both filters, alphas 0, 255 and between, turns,
// one-to-one rows at whole and half positions, scaling both ways and mirrored corners; within the
// clip rectangle when one is given.
std::vector<std::uint16_t> BusyScene(const Rect* clip = nullptr) {
    const auto noise = Noise();
    std::copy(noise.begin(), noise.end(), plat::BackBuffer());
    const int factors[6] = {3, 5, 6, 7, 8, 9};
    BeginQuadScene();
    if (clip) SetQuadClipRectangle(clip->x, clip->y, clip->w, clip->h);
    // All 36 ordered pairs of the six factors.
    for (int pair = 0; pair < 36; ++pair) {
        SetQuadBlendFactors(factors[pair / 6], factors[pair % 6]);
        // Every third pair draws at 255. The next pair in each three uses 37 + 6 × pair, for
        // example 43 for pair 1 and 241 for pair 34. The rest use 0 when the pair is a multiple of
        // 5 (pairs 5, 20, 35) and 200 - pair otherwise.
        const int alpha = pair % 3 == 0 ? 255 : pair % 3 == 1 ? 37 + pair * 6 : pair % 5 == 0 ? 0 : 200 - pair;
        // A grid of 9 columns by 4 rows, reaching x = 706.4 and y = 421.8.
        const float x = (pair % 9) * 88.3f, y = (pair / 9) * 140.6f;
        for (int filtering = 0; filtering < 2; ++filtering) {
            SetQuadFiltering(filtering);
            float size = filtering ? 61.5f : 17.0f;
            // Resizing clears the last pass's turn before this pass turns the quad again.
            ResizeQuad(1, size, size * 0.8f);
            RotateQuad(1, pair * 13.7f + filtering * 5, 0);
            DrawQuad(1, x + filtering * 11, y + filtering * 50, alpha);
            ResizeQuad(1, 24, 20);  // one to one
            DrawQuad(1, x + 3, y + 100 + filtering * 0.5f, alpha);
            ResizeQuad(1, 70, 33);  // wider, flatter
            DrawQuad(1, x + 20.25f, y + 80, alpha);
            // The corners swap left and right, so the texture is drawn mirrored.
            SetQuadCorners(1, 24, 0, 0, 0, 0, 20, 24, 20);  // mirrored
            DrawQuad(1, x + 50, y + 110, alpha);
        }
    }
    EndQuadScene();
    // Filtering stays set after a scene, so it is reset to keep later scenes point-sampled by
    // default.
    SetQuadFiltering(0);
    return Snapshot();
}

// The vector paths draw what the pixel-by-pixel path draws.
TEST_F(Quads, EveryPathDrawsTheSamePixels) {
    MakeKeyedTexture(1);
    // The scalar path is the reference that each vector path is compared with.
    plat::SetDrawPath(plat::DrawPath::Scalar);
    const auto pixels = BusyScene();
    int compared = 0;
    for (plat::DrawPath path : {plat::DrawPath::Avx2, plat::DrawPath::Avx512}) {
        // SetDrawPath returns the path actually in use, so a path this processor lacks is skipped.
        if (plat::SetDrawPath(path) != path) continue;
        ++compared;
        const auto vector = BusyScene();
        int differ = 0;
        for (int i = 0; i < W * H; ++i) differ += vector[i] != pixels[i];
        EXPECT_EQ(differ, 0) << "path " << static_cast<int>(path);
    }
    if (compared == 0) GTEST_SKIP() << "no vector path on this processor";
}

// Every RGB565 colour, each beside and above others, sampled and blended alike on every path: filtered,
// point-sampled whole and point-sampled scaled by its alpha.
TEST_F(Quads, EveryColourDrawsTheSameOnEveryPath) {
    // Texel (x, y) holds y × 256 + x, so the 256 × 256 texture contains each of the 65536 values
    // once.
    MakeTexture(1, 256, 256, [](int x, int y) { return static_cast<std::uint16_t>(y * 256 + x); });
    auto scene = [] {
        const auto noise = Noise();
        std::copy(noise.begin(), noise.end(), plat::BackBuffer());
        struct Pass {
            int filtering, source, destination, alpha;
            float degrees;
        };
        BeginQuadScene();
        for (const Pass& p : {Pass{1, 5, 6, 200, 17.3f}, Pass{0, 3, 9, 255, -4.1f}, Pass{0, 5, 6, 97, 8.6f}}) {
            SetQuadFiltering(p.filtering);
            SetQuadBlendFactors(p.source, p.destination);
            // 640 × 600 magnifies the texture 2.5 times across and about 2.3 times down, so the
            // filtered pass blends neighbouring values.
            ResizeQuad(1, 640, 600);
            RotateQuad(1, p.degrees, 0);
            DrawQuad(1, 80.5f, 0.25f, p.alpha);
        }
        EndQuadScene();
        SetQuadFiltering(0);
        return Snapshot();
    };
    plat::SetDrawPath(plat::DrawPath::Scalar);
    const auto pixels = scene();
    for (plat::DrawPath path : {plat::DrawPath::Avx2, plat::DrawPath::Avx512}) {
        if (plat::SetDrawPath(path) != path) continue;
        const auto vector = scene();
        int differ = 0;
        for (int i = 0; i < W * H; ++i) differ += vector[i] != pixels[i];
        EXPECT_EQ(differ, 0) << "path " << static_cast<int>(path);
    }
}

// A ring of texels inside a key rim (so the texture has an outline) and around a key middle.
void MakeRingTexture(int n) {
    MakeTexture(n, 31, 24, [](int x, int y) {
        // r is the squared distance from the centre scaled to the ellipse. Texels outside r = 1,
        // inside r = 0.15, and the slit at x = 20 above row 12 are zero.
        const double dx = (x - 15.2) / 14.0, dy = (y - 11.6) / 10.5, r = dx * dx + dy * dy;
        if (r >= 1.0 || r < 0.15 || (x == 20 && y < 12)) return std::uint16_t{0};
        // The OR keeps every ring texel non-zero.
        return static_cast<std::uint16_t>(Pattern(x, y) | 0x0821);
    });
}

const char* PathName(plat::DrawPath path) {
    return path == plat::DrawPath::Avx512 ? "AVX-512" : path == plat::DrawPath::Avx2 ? "AVX2" : "scalar";
}

// Everything a caller chooses for a quad, drawn with every blend pair on every path: the pixels must
// be the scalar path's, pair by pair. Each pair draws in a cell of its own, 6 x 6 over the screen,
// on noise.
TEST_F(Quads, EveryChoiceDrawsTheSameOnEveryPath) {
    const int factors[6] = {3, 5, 6, 7, 8, 9};
    // Cells are 133 by 100 pixels.
    constexpr int kCellW = W / 6, kCellH = H / 6;
    struct Texture {
        const char* name;
        int quad;
    };
    MakeKeyedTexture(1);
    MakeRingTexture(2);
    MakeTexture(3, 24, 20, Pattern);
    const Texture textures[] = {{"keyed, rim shows", 1}, {"ring in a key rim", 2}, {"no key texel", 3}};
    // Size in texture sizes (negative: mirrored), turn in degrees, and where in the cell.
    struct Geometry {
        const char* name;
        float across, down, degrees, x, y;
    };
    const Geometry geometries[] = {
        {"one to one", 1, 1, 0, 25, 25},
        {"one to one between pixels", 1, 1, 0, 25.5f, 25.25f},
        {"scaled up", 2.6f, 1.7f, 0, 25.3f, 25.6f},
        {"scaled down", 0.7f, 0.55f, 0, 25, 25},
        {"mirrored", -1.4f, 1.2f, 0, 75.4f, 25.1f},
        {"turned", 1.9f, 1.6f, 33.7f, 25, 25},
        {"turned a little", 1.3f, 1.3f, -4.2f, 25.2f, 25.7f},
        {"turned and shrunk", 0.8f, 0.8f, 118.4f, 25, 25},
    };
    // Clipped, each cell's rectangle cuts through its quad.
    auto scene = [&](const Texture& texture, const Geometry& g, int filtering, int alpha, bool clipped) {
        const auto noise = Noise();
        std::copy(noise.begin(), noise.end(), plat::BackBuffer());
        const plat::Sprite& s = *plat::FindSprite(texture.quad);
        // Sizes are multiples of the sprite's own size; a negative factor mirrors it.
        ResizeQuad(texture.quad, g.across * static_cast<float>(s.width), g.down * static_cast<float>(s.height));
        // The resize has already cleared any turn, so geometries with no turn stay upright.
        if (g.degrees != 0) RotateQuad(texture.quad, g.degrees, 0);
        BeginQuadScene();
        SetQuadFiltering(filtering);
        for (int pair = 0; pair < 36; ++pair) {
            const int x = pair % 6 * kCellW, y = pair / 6 * kCellH;
            SetQuadBlendFactors(factors[pair / 6], factors[pair % 6]);
            // A 40 × 26 rectangle at (33, 31) within the cell cuts through the quad. A one-to-one
            // 24 × 20 quad at offset 25 spans 25 to 48 across, so the clip keeps only its right
            // part.
            if (clipped) SetQuadClipRectangle(x + 33, y + 31, 40, 26);
            DrawQuad(texture.quad, static_cast<float>(x) + g.x, static_cast<float>(y) + g.y, alpha);
        }
        EndQuadScene();
        SetQuadFiltering(0);
        return Snapshot();
    };
    int compared = 0;
    for (const Texture& texture : textures)
        for (const Geometry& g : geometries)
            for (int filtering : {0, 1})
                for (int alpha : {0, 128, 255})
                    for (bool clipped : {false, true}) {
                        // The scalar reference is drawn afresh for each of the 3 × 8 × 2 × 3 × 2 =
                        // 288 combinations.
                        plat::SetDrawPath(plat::DrawPath::Scalar);
                        const auto expected = scene(texture, g, filtering, alpha, clipped);
                        for (plat::DrawPath path : {plat::DrawPath::Avx2, plat::DrawPath::Avx512}) {
                            if (plat::SetDrawPath(path) != path) continue;
                            ++compared;
                            const auto drawn = scene(texture, g, filtering, alpha, clipped);
                            std::string differ;
                            // Differences are counted cell by cell, so a failure names the blend
                            // pairs that differ and how many pixels each.
                            for (int pair = 0; pair < 36; ++pair) {
                                int pixels = 0;
                                for (int y = pair / 6 * kCellH; y < (pair / 6 + 1) * kCellH; ++y)
                                    for (int x = pair % 6 * kCellW; x < (pair % 6 + 1) * kCellW; ++x)
                                        pixels += drawn[y * W + x] != expected[y * W + x];
                                if (pixels)
                                    differ += " (" + std::to_string(factors[pair / 6]) + ", " +
                                              std::to_string(factors[pair % 6]) + "): " + std::to_string(pixels);
                            }
                            EXPECT_EQ(differ, "") << PathName(path) << ", " << texture.name << ", " << g.name
                                                  << (filtering ? ", filtered" : ", point-sampled") << ", alpha "
                                                  << alpha << (clipped ? ", clipped" : "");
                        }
                    }
    if (compared == 0) GTEST_SKIP() << "no vector path on this processor";
}

// Glows: a ring of texels inside a key rim and around a key middle, turned and scaled every way.
std::vector<std::uint16_t> GlowScene(const Rect* clip = nullptr) {
    const auto noise = Noise();
    std::copy(noise.begin(), noise.end(), plat::BackBuffer());
    BeginQuadScene();
    if (clip) SetQuadClipRectangle(clip->x, clip->y, clip->w, clip->h);
    SetQuadBlendFactors(5, 7);
    for (int i = 0; i < 60; ++i) {
        SetQuadFiltering(i % 2);
        // Sizes run from 6 to 80.5; for example i = 1 gives 24.5, drawn 31.85 wide. Every third
        // glow is flattened to 0.6 of that height.
        const float size = 6.0f + static_cast<float>((i * 37) % 150) * 0.5f;
        ResizeQuad(2, size * 1.3f, size * (i % 3 == 0 ? 0.6f : 1.0f));
        RotateQuad(2, i * 23.3f, 0);
        // Positions fill 10 columns by 6 rows, moved by a fraction of a pixel that grows with i.
        // Alphas run from 120 to 238.
        DrawQuad(2, (i % 10) * 80.0f + i * 0.37f, (i / 10) * 100.0f + i * 0.61f, 120 + i * 2);
    }
    EndQuadScene();
    SetQuadFiltering(0);
    return Snapshot();
}

// Leaving out the key texels at the ends of spans and drawing one-to-one rows as runs change no pixel,
// with a clip rectangle through the quads too.
TEST_F(Quads, ShortcutsChangeNoPixel) {
    MakeKeyedTexture(1);
    MakeRingTexture(2);
    const Rect through{37, 45, 611, 402};
    for (plat::DrawPath path : {plat::DrawPath::Scalar, plat::DrawPath::Avx512}) {
        // The result is not checked, so where AVX-512 is unavailable the second pass runs on
        // whatever path SetDrawPath selects.
        plat::SetDrawPath(path);
        for (auto scene : {BusyScene, GlowScene})
            for (const Rect* clip : {static_cast<const Rect*>(nullptr), &through}) {
                // With shortcuts off every texel of each span is processed; the two snapshots must
                // match pixel for pixel.
                plat::SetQuadShortcuts(false);
                const auto plain = scene(clip);
                plat::SetQuadShortcuts(true);
                const auto shortcut = scene(clip);
                int differ = 0;
                for (int i = 0; i < W * H; ++i) differ += plain[i] != shortcut[i];
                EXPECT_EQ(differ, 0) << "path " << static_cast<int>(path) << (clip ? ", clipped" : "");
            }
    }
}

// Inside the clip rectangle a scene is drawn as without it; outside nothing is touched. The
// rectangle ends with its scene; all -1 is the whole screen.
TEST_F(Quads, AClipRectangleKeepsQuadsInsideIt) {
    MakeKeyedTexture(1);
    const auto whole = BusyScene();
    const auto noise = Noise();
    // Rectangles that cut across the busy scene, run past the screen edges, are one pixel wide, or
    // have zero width, so nothing lies inside.
    for (const Rect& r : {Rect{140, 0, 522, 242}, Rect{-50, 333, 200, 1000}, Rect{95, 101, 1, 37}, Rect{10, 10, 0, 5}}) {
        const auto clipped = BusyScene(&r);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                ASSERT_EQ(clipped[y * W + x], inside ? whole[y * W + x] : noise[y * W + x])
                    << x << "," << y << " clipped to " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
    }
    // Without a rectangle the scene again matches the first one, so a clip set in one scene does
    // not outlast it.
    EXPECT_EQ(BusyScene(), whole);
    const Rect all{-1, -1, -1, -1};
    EXPECT_EQ(BusyScene(&all), whole);
}

}  // namespace
