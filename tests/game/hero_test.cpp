// The hero's movement over a small grid: falling and landing, the jump arc and Up, a press in the
// air, the side-wall push, and the frames chosen.
#include <algorithm>

#include "platform/display.h"
#include "platform/input.h"
#include "round_fixture.h"

namespace {

class HeroTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        g.heroX = 288.0f;
        g.heroY = 192.0f;
        g.heroFacing = 1;
        g.heroFalling = 1;
        g.heroActive = 1;
    }
    void Pass() {
        PollKeyboard();
        TickClock();
        ReadHeroInput();
        ProbeHeroCells();
        MoveHero();
        ChooseHeroFrame();
        SettleClock();
        PresentFrame();
    }
    // Passes until the hero stands, at most `limit`.
    int PassesUntilLanded(int limit = 400) {
        for (int i = 1; i <= limit; ++i) {
            Pass();
            if (g.heroOnGround == 1 && g.heroFalling == 0 && g.heroJumping == 0) return i;
        }
        return -1;
    }
};

TEST_F(HeroTest, FallsFromTheStartCellAndLandsOnTheTopOfARow) {
    struct Case {
        int platformRow;  // -1: none, the bottom frame row catches him
        float landedY;
        int frameX;  // standing after a fall; a landing without a fall keeps the last frame
    };
    for (const Case c : {Case{-1, 544.0f, 320}, Case{10, 288.0f, 320}, Case{7, 192.0f, 0}}) {
        SCOPED_TRACE(c.platformRow);
        SetUp();
        if (c.platformRow > 0) {
            std::vector<std::string> rows = OpenField();
            rows[c.platformRow] = "#.......###.......#";
            SetGrid(rows);
        }
        ASSERT_GT(PassesUntilLanded(), 0);
        EXPECT_EQ(g.heroY, c.landedY);
        EXPECT_EQ(g.fallSpeed, 0.0f);
        EXPECT_EQ(g.heroFrameX, c.frameX);
        TearDown();
    }
}

TEST_F(HeroTest, FallSpeedGrowsToItsCapAndNoFallBeforeTheHeroIsActive) {
    g.heroActive = 0;
    for (int i = 0; i < 50; ++i) Pass();
    EXPECT_EQ(g.heroY, 192.0f);

    g.heroActive = 1;
    g.heroFalling = 0;  // as after walking off an edge
    Pass();
    EXPECT_EQ(g.heroFalling, 0);  // below 1 px per pass the hero does not count as falling yet
    g.heroY = 40.0f;
    g.fallSpeed = 14.99f;
    Pass();
    EXPECT_EQ(g.fallSpeed, 15.0f);
    EXPECT_EQ(g.heroFalling, 1);
    Pass();
    EXPECT_FLOAT_EQ(g.heroY, 40.0f + 14.99f + 15.0f);
}

// Stands the hero on the bottom row and returns the highest point (smallest y) of one jump and the
// passes it rose for.
struct JumpResult {
    float topY;
    int risingPasses;
    int score;
};

TEST_F(HeroTest, AJumpRises270PixelsInOneSecondAndUpRaisesItBy180) {
    for (const bool up : {false, true}) {
        SCOPED_TRACE(up);
        SetUp();
        ASSERT_GT(PassesUntilLanded(), 0);
        const int start = headless::FrameCount();
        headless::ScriptKey(scan::Space, start, start + 1);
        if (up) headless::ScriptKey(scan::Up, start, start + 300);
        float top = g.heroY;
        int rising = 0;
        for (int i = 0; i < 300; ++i) {
            Pass();
            if (g.heroJumping == 1) rising += 1;
            top = std::min(top, g.heroY);
        }
        EXPECT_EQ(g.score, 10);
        EXPECT_NEAR(rising, 100, 1);  // 90 to 180 degrees at 0.9 per pass
        if (up) {
            EXPECT_NEAR(544.0f - top, 270.0f + 180.0f, 2.0f);
        } else {
            EXPECT_NEAR(544.0f - top, 270.0f, 0.5f);
        }
        EXPECT_EQ(g.heroY, 544.0f);  // down again on the bottom row
        TearDown();
    }
}

TEST_F(HeroTest, APressInTheAirEndsTheArcWhereItIs) {
    ASSERT_GT(PassesUntilLanded(), 0);
    const int start = headless::FrameCount();
    headless::ScriptKey(scan::Space, start, start + 10);
    headless::ScriptKey(scan::Space, start + 30, start + 31);
    LoadMarkerSounds();
    Pass();
    EXPECT_EQ(SoundsStarted(), 1 << 1);  // the jump sound
    for (int i = 1; i < 30; ++i) Pass();
    ASSERT_EQ(g.heroJumping, 1);
    const float heightAtPress = g.heroY;
    Pass();
    EXPECT_EQ(g.heroJumping, 0);
    EXPECT_EQ(g.heroOnGround, 0);
    EXPECT_EQ(g.jumpKeyHeld, 1);
    EXPECT_NEAR(g.heroY, heightAtPress, 0.1f);  // the fall starts from rest
    EXPECT_EQ(SoundsStarted(), 0);                // a press in the air is silent
    ASSERT_GT(PassesUntilLanded(), 0);
    EXPECT_EQ(g.heroY, 544.0f);
    EXPECT_EQ(g.score, 10);  // one jump start only
}

TEST_F(HeroTest, WalkingIntoAWallCellMeetsThePushOfThreePixels) {
    struct Case {
        float stepPerFrame;
        bool getsIn;
    };
    const float wallLeft = 32.0f * 14;
    for (const Case c : {Case{1.5f, false}, Case{2.5f, false}, Case{3.5f, true}}) {
        SCOPED_TRACE(c.stepPerFrame);
        SetUp();
        std::vector<std::string> rows = OpenField();
        rows[17] = "#.............#...#";
        SetGrid(rows);
        g.heroX = 320.0f;
        ASSERT_GT(PassesUntilLanded(), 0);
        g.stepPerFrame = c.stepPerFrame;
        const int start = headless::FrameCount();
        headless::ScriptKey(scan::Right, start, start + 200);
        float furthest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            Pass();
            furthest = std::max(furthest, g.heroX);
        }
        if (c.getsIn) {
            EXPECT_GE(furthest, wallLeft - 16.0f);
        } else {
            EXPECT_LT(furthest, wallLeft - 16.0f);
            EXPECT_GE(g.heroX, wallLeft - 21.0f - 3.0f);
            EXPECT_LE(g.heroX, wallLeft - 21.0f + c.stepPerFrame);
        }
        TearDown();
    }
}

TEST_F(HeroTest, SideWallsPushThreePixelsAndAHeadBumpSnapsBelowTheCeiling) {
    struct Case {
        int facing;
        float x;
        float xAfter;
        float yAfter;
    };
    // A wall cell in column 8 of the bottom row (x 256..287); the hero stands on the frame row.
    const Case cases[] = {
        {0, 242.0f, 245.0f, 576.0f},  // top centre in the wall: pushed right (242 < 32 x 8 - 11), head bumped
        {0, 246.0f, 246.0f, 576.0f},  // not below the limit: no push, but the head bump all the same
        {1, 236.0f, 233.0f, 544.0f},  // two pixels right of the picture in the wall: above the limit 235
        {1, 235.0f, 235.0f, 544.0f},  // at the limit: the comparison is strict
        {-1, 236.0f, 236.0f, 544.0f},  // no direction: no side probe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.x);
        std::vector<std::string> rows = OpenField();
        rows[17] = "#.......#.........#";
        SetGrid(rows);
        g.heroActive = 0;
        g.heroJumping = 0;
        g.heroFacing = c.facing;
        g.heroX = c.x;
        g.heroY = 544.0f;
        ProbeHeroCells();
        MoveHero();
        EXPECT_EQ(g.heroX, c.xAfter);
        EXPECT_EQ(g.heroY, c.yAfter);
    }

    // Rising into a ceiling cell (row 5, y 160..191): the top of the row under it, the arc ends,
    // and neither the falling nor the ground flag changes.
    std::vector<std::string> rows = OpenField();
    rows[5] = "#########.........#";
    SetGrid(rows);
    g.heroActive = 1;
    g.heroX = 240.0f;
    g.heroY = 190.5f;
    g.heroJumping = 1;
    g.jumpAngle = 150.0f;
    g.jumpBaseY = 400.0f;
    g.jumpHeight = 270;
    g.fallSpeed = 4.0f;
    g.heroFalling = 0;
    g.heroOnGround = 0;
    ProbeHeroCells();
    MoveHero();
    EXPECT_EQ(g.heroY, 192.0f);
    EXPECT_EQ(g.heroJumping, 0);
    EXPECT_EQ(g.fallSpeed, 0.9f / 15.0f);  // set to 0, then one pass of gravity
    EXPECT_EQ(g.heroFalling, 0);
    EXPECT_EQ(g.heroOnGround, 0);
}

TEST_F(HeroTest, BothDirectionsHeldFaceLeftAndStepTheWalkFrameTwice) {
    ASSERT_GT(PassesUntilLanded(), 0);
    const float x = g.heroX;
    const int start = headless::FrameCount();
    headless::ScriptKey(scan::Right, start, start + 3);
    headless::ScriptKey(scan::Left, start, start + 3);
    g.walkFrame = 1;
    g.animTick = 2;  // the next pass is a fast step, the one after it is not
    for (const int walkFrame : {3, 3, 1}) {  // 1 + 2; a pass that is no fast step; 3 + 2 past 4
        Pass();
        EXPECT_EQ(g.walkFrame, walkFrame);
        EXPECT_EQ(g.heroFrameX, 352 + 32 * walkFrame);
        EXPECT_EQ(g.heroX, x);
        EXPECT_EQ(g.heroFacing, 0);
    }
}

TEST_F(HeroTest, TheLimitsHoldTheHeroInsideThePlayfield) {
    g.heroX = 10.0f;
    g.heroY = 10.0f;
    g.heroJumping = 1;
    g.fallSpeed = 5.0f;
    ReadHeroInput();
    EXPECT_EQ(g.heroX, 32.0f);
    EXPECT_EQ(g.heroY, 32.0f);
    EXPECT_EQ(g.heroJumping, 0);
    EXPECT_EQ(g.fallSpeed, 0.0f);
    g.heroX = 600.0f;
    g.heroY = 600.0f;
    ReadHeroInput();
    EXPECT_EQ(g.heroX, 550.0f);
    EXPECT_EQ(g.heroY, 570.0f);
}

}  // namespace
