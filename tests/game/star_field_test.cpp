// The star field: depth steps with their rounding, the wraps at both ends, the projection, the
// angle, and the blend pair of the region over the title's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/catalogue.h"
#include "game/star_field.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/quads.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "round_fixture.h"

namespace {

class StarFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        PlatformStart();
        g = GameGlobals{};
        g.starSpread = 256;
        g.starDepthOffset = 256;
        g.lastStarIndex = 0;
        // A plain white star picture, so a drawn star is easy to find.
        const std::vector<unsigned char> bmp = SolidBmp(64, 64, 255, 255, 255);
        ASSERT_NE(LoadSpriteImage(pic::kStar, bmp.data(), bmp.size(), pic::kModeTexture), 0);
        ASSERT_NE(CreateQuadFromSprite(pic::kStar, pic::kStar), 0);
    }
    void TearDown() override { PlatformEnd(); }

    // One star at (x, y, z), the only one in the field.
    static void OneStar(int x, int y, int z, int angle = 0) {
        g.lastStarIndex = 0;
        g.starX[0] = x;
        g.starY[0] = y;
        g.starZ[0] = z;
        g.starAngle[0] = angle;
    }
};

TEST_F(StarFieldTest, DepthStepsRoundToTheNearestEvenInteger) {
    struct Case {
        float step;
        int z;
        std::vector<int> then;  // z after each update
    };
    const Case cases[] = {
        {-2.5f, 100, {98, 96, 94, 92}},   // 97.5 rounds to 98
        {-2.5f, 99, {96, 94, 92, 90}},    // 96.5 rounds to 96
        {-1.5f, 99, {98, 96, 94, 92}},    // 97.5 to 98, then 96.5 to 96 ...
        {-0.49f, 99, {99, 99}},           // below a half nothing moves
        {-0.5f, 99, {98, 98, 98}},        // 98.5 to 98, then 97.5 back to 98
        {-0.5f, 100, {100}},              // 99.5 to 100
        {2.5f, -100, {-98, -96}},         // moving away: -97.5 rounds to -98
        {1.5f, 0, {2, 4, 6}},             // 1.5 to 2, 3.5 to 4, 5.5 to 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " from z " << c.z);
        OneStar(10, 10, c.z);
        g.stepPerFrame = c.step;
        for (int expected : c.then) {
            UpdateStarField();
            EXPECT_EQ(g.starZ[0], expected);
        }
    }
}

TEST_F(StarFieldTest, StarsPastEitherEndComeBackAtTheOtherAtANewPlace) {
    struct Case {
        float step;
        int z;
        int zAfter;
        bool moved;  // a new x and y
    };
    const Case cases[] = {
        {2.5f, 253, -255, true},   // 255.5 rounds to the even 256 and wraps
        {2.0f, 253, 255, false},
        {2.0f, 254, -255, true},   // 256: past the far end, back at the near end
        {-2.0f, -253, -255, false},
        {-2.0f, -254, 255, true},  // -256: past the viewer, back at the far end
        {0.0f, 256, -255, true},   // the seeds' extremes lie outside and wrap at once
        {0.0f, -256, 255, true},
    };
    headless::SetRandomSeed(77);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " from z " << c.z);
        OneStar(300, -300, c.z);  // outside the range a new place can take
        g.stepPerFrame = c.step;
        UpdateStarField();
        EXPECT_EQ(g.starZ[0], c.zAfter);
        EXPECT_EQ(g.starDepth[0], c.zAfter + 256);
        if (c.moved) {
            EXPECT_GE(g.starX[0], -256);
            EXPECT_LE(g.starX[0], 256);
            EXPECT_GE(g.starY[0], -256);
            EXPECT_LE(g.starY[0], 256);
        } else {
            EXPECT_EQ(g.starX[0], 300);
            EXPECT_EQ(g.starY[0], -300);
        }
    }
}

TEST_F(StarFieldTest, TheProjectionDividesByTheDepthTowardZero) {
    g.stepPerFrame = 0.0f;
    struct Case {
        int x, y, z, screenX, screenY;
    };
    const Case cases[] = {
        {10, -20, 0, 410, 380},         // depth 256: the star's own x and y from (400, 400)
        {-1, 1, -253, 315, 485},        // depth 3: -256 / 3 is -85.3, truncated to -85
        {100, -100, -255, 26000, -25200},  // depth 1: far off the screen
        {128, 128, 255, 464, 464},      // depth 511
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        OneStar(c.x, c.y, c.z);
        UpdateStarField();
        EXPECT_EQ(g.starScreenX[0], c.screenX);
        EXPECT_EQ(g.starScreenY[0], c.screenY);
    }
}

TEST_F(StarFieldTest, TheAngleTurnsTwoDegreesPerUpdateAndWrapsAbove360) {
    g.stepPerFrame = 0.0f;
    struct Case {
        int angle;
        std::vector<int> then;
    };
    for (const Case& c : {Case{359, {1, 3}}, Case{358, {360, 2}}, Case{0, {2, 4}}}) {
        SCOPED_TRACE(c.angle);
        OneStar(0, 0, 0, c.angle);
        for (int expected : c.then) {
            UpdateStarField();
            EXPECT_EQ(g.starAngle[0], expected);
        }
    }
}

// A star at z 0 is drawn 32 x 32 at alpha 128 with its corner at its projected point less 16. On a
// black screen the field's normal pair (SRCALPHA, DESTALPHA) shows it; the region's pair
// (INVDESTALPHA, SRCCOLOR) only tints what is already there, so over black it leaves black.
TEST_F(StarFieldTest, StarsOverTheTitleWindowUseTheRegionBlendUnlessTheFlagIsSet) {
    g.stepPerFrame = 0.0f;
    auto pixel = [](int x, int y) { return headless::LastPresentedFrame()[y * 800 + x]; };
    struct Case {
        const char* name;
        int x, y;        // the star; its corner is (400 + x - 16, 400 + y - 16)
        int flag;
        bool visible;
    };
    const Case cases[] = {
        {"inside the region", 0, -200, 0, false},
        {"inside, flag set", 0, -200, 1, true},
        {"corner y 230 is outside", 0, -154, 0, true},
        {"corner y 229 is inside", 0, -155, 0, false},
        {"corner x 110 is outside", -274, -200, 0, true},
        {"corner x 111 is inside", -273, -200, 0, false},
        {"corner x 649 is inside", 265, -200, 0, false},
        {"corner x 650 is outside", 266, -200, 0, true},
        {"below the region", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillScreen(0, 0, 0);
        OneStar(c.x, c.y, 0);
        g.starBlendFlag = c.flag;
        UpdateStarField();
        PresentFrame();
        const int cornerX = 400 + c.x - 16, cornerY = 400 + c.y - 16;
        // Its middle, and a point well outside it.
        EXPECT_EQ(pixel(cornerX + 16, cornerY + 16) != 0, c.visible);
        EXPECT_EQ(pixel(cornerX + 16, cornerY + 40), 0);
    }
}

TEST_F(StarFieldTest, NearStarsAreLargeAndBrightFarOnesSmallAndFaint) {
    g.stepPerFrame = 0.0f;
    auto lit = [] {
        int count = 0, brightest = 0;
        for (int i = 0; i < 800 * 600; ++i) {
            const std::uint16_t p = headless::LastPresentedFrame()[i];
            if (p != 0) ++count;
            brightest = std::max(brightest, ((p >> 5) & 0x3F) << 2);  // green
        }
        return std::pair<int, int>{count, brightest};
    };
    struct Case {
        int z;
        int side;  // brightness / 4
        int alpha;
    };
    for (const Case& c : {Case{-255, 63, 255}, Case{0, 32, 128}, Case{200, 7, 28}, Case{255, 0, 1}}) {
        SCOPED_TRACE(c.z);
        FillScreen(0, 0, 0);
        OneStar(0, 0, c.z);
        UpdateStarField();
        PresentFrame();
        const auto [count, brightest] = lit();
        EXPECT_EQ(count, c.side * c.side);
        EXPECT_NEAR(brightest, c.alpha, 4);
    }
}

}  // namespace
