// The bouncer on a small grid: acceleration towards the hero up to its top speed, the bounces off
// floors, ceilings and walls, the spring off the ground, the box, and the second of grace.
#include "round_fixture.h"

namespace {

class BouncerTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        LoadSolidSprite(1, 480, 288);
        SetSpriteClip(1, 0, 0, 30, 31);
        LoadSolidSprite(3, 256, 32);
        g.nowMs = 30000;
        a_ = g.degPerFrame / 150.0f;
    }
    Actor& AddAt(float x, float y, float vx = 0.0f, float vy = 0.0f) {
        auto* b = static_cast<Actor*>(InsertListElement(g.actorList));
        b->kind = Bouncer;
        b->x = x;
        b->y = y;
        b->vx = vx;
        b->vyOrDivisor = vy;
        b->bornMs = g.nowMs;
        return *b;
    }
    float a_ = 0.0f;
};

TEST_F(BouncerTest, InOpenAirItGathersSpeedTowardsTheHeroUpToOnePointFive) {
    for (const float heroX : {500.0f, 60.0f}) {
        SCOPED_TRACE(heroX);
        EmptyList(g.actorList);
        Actor& b = AddAt(250.0f, 100.0f);
        g.heroX = heroX;
        g.heroY = 540.0f;
        UpdateActors();
        const float sign = heroX > 250.0f ? 1.0f : -1.0f;
        EXPECT_EQ(b.vyOrDivisor, a_);
        EXPECT_EQ(b.vx, sign * a_);
        EXPECT_EQ(b.dir, heroX > 250.0f ? 0 : 1);
        EXPECT_EQ(b.y, 100.0f + a_);
        for (int i = 0; i < 300; ++i) {
            b.x = 250.0f;  // held in the open, away from walls and floors
            b.y = 100.0f;
            UpdateActors();
        }
        EXPECT_EQ(b.vyOrDivisor, 1.5f);
        EXPECT_EQ(b.vx, sign * 1.5f);
    }
}

TEST_F(BouncerTest, FloorsAndCeilingsSendItBackAtLeastAtPointTwo) {
    struct Case {
        float y, v, heroY;
        float vAfter;
        const char* why;
    };
    // A floor in row 10 (y 320); a ceiling in row 3 (y 96..127). The hero is level in x.
    const Case cases[] = {
        {286.0f, 1.2f, 500.0f, -0.6f, "a fast fall is halved and reversed"},
        {286.0f, 0.3f, 500.0f, -0.2f, "a slow one leaves at 0.2"},
        {130.0f, -1.0f, 40.0f, 0.5f, "a ceiling sends it down"},
        {130.0f, -0.1f, 40.0f, 0.2f, "at 0.2 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        std::vector<std::string> rows = OpenField();
        rows[10] = std::string(19, '#');
        rows[3] = std::string(19, '#');
        SetGrid(rows);
        Actor& b = AddAt(200.0f, c.y, 0.0f, c.v);
        g.heroX = 200.0f;
        g.heroY = c.heroY;
        UpdateActors();
        EXPECT_FLOAT_EQ(b.vyOrDivisor, c.vAfter);
        EXPECT_EQ(b.vx, 0.0f);  // the hero is level in x: no horizontal change
        TearDown();
    }
}

TEST_F(BouncerTest, OnTheGroundItReversesSidewaysAndSpringsUp) {
    std::vector<std::string> rows = OpenField();
    rows[10] = std::string(19, '#');
    SetGrid(rows);
    Actor& b = AddAt(200.0f, 289.0f, 0.8f, 0.0f);  // its bottom centre inside the floor
    g.heroX = 400.0f;
    g.heroY = 500.0f;
    UpdateActors();
    // Vertically: set to a, then bounced to -0.2; the ground's push adds -0.3.
    EXPECT_FLOAT_EQ(b.vyOrDivisor, -0.5f);
    EXPECT_EQ(b.vx, -0.8f);  // reversed, without acceleration
    EXPECT_EQ(b.dir, 0);
}

TEST_F(BouncerTest, WallsOnTheLeftSendItRightButOnTheRightOnlyFastSpeedsAreCapped) {
    struct Case {
        float heroX;
        float vx;
        float vxAfter;
    };
    // Walls in column 5 (x 160..191) and column 9 (x 288..319); the bouncer stands between.
    const Case cases[] = {
        {500.0f, 1.0f, -1.0f},  // right wall: reversed
        {500.0f, 0.1f, -0.1f},  // also when slow
        {500.0f, -0.5f, -0.2f}, // reversed to +0.5, above +0.2
        {40.0f, -1.0f, 1.0f},   // left wall: reversed
        {40.0f, -0.1f, 0.2f},   // and at least 0.2 to the right
        {40.0f, 0.5f, 0.2f},    // reversed to -0.5, then 0.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vx);
        SCOPED_TRACE(c.heroX);
        SetUp();
        tileMap.mapCells.At(5, 6) = 100;
        tileMap.mapCells.At(9, 6) = 100;
        Actor& b = AddAt(c.heroX > 200.0f ? 256.0f + 1.0f : 193.0f, 192.0f, c.vx, 0.0f);
        g.heroX = c.heroX;
        g.heroY = 192.0f;
        UpdateActors();
        EXPECT_FLOAT_EQ(b.vx, c.vxAfter);
        TearDown();
    }
}

TEST_F(BouncerTest, TheBoxHoldsItBeforeTheMoveAndALevelHeroChangesNothing) {
    Actor& b = AddAt(560.0f, 20.0f, 3.0f, -3.0f);
    g.heroX = 550.0f;
    g.heroY = 32.0f;
    UpdateActors();
    EXPECT_EQ(b.vyOrDivisor, a_);
    EXPECT_EQ(b.vx, -a_);
    EXPECT_EQ(b.y, 32.0f + a_);
    EXPECT_EQ(b.x, 550.0f - a_);
}

TEST_F(BouncerTest, ItTouchesTheHeroOnlyAfterItsFirstSecond) {
    Actor& b = AddAt(300.0f, 300.0f);
    g.heroX = 300.0f;
    g.heroY = 300.0f;
    b.bornMs = g.nowMs - 999;
    UpdateActors();
    EXPECT_EQ(g.heroHit, 0);
    b.bornMs = g.nowMs - 1000;
    UpdateActors();
    EXPECT_EQ(g.heroHit, 1);
}

}  // namespace
