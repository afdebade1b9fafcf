// The homer on a small grid: AngleBetween, the snap and re-aim at floors and ceilings (with the
// random draws replayed from the same seed), the speed divisor, the flight, the limits on the upper
// and left edges only, the frames and the second of grace.
#include <cmath>
#include <set>

#include "platform/system.h"
#include "round_fixture.h"

namespace {

class HomerTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        LoadSolidSprite(1, 480, 288);
        SetSpriteClip(1, 0, 0, 30, 31);
        LoadSolidSprite(5, 128, 32);
        g.nowMs = 30000;
        g.homerSpeed = 6;
        g.heroX = 300.0f;
        g.heroY = 400.0f;
    }
    Actor& AddAt(float x, float y) {
        auto* h = static_cast<Actor*>(InsertListElement(g.actorList));
        h->kind = Homer;
        h->x = x;
        h->y = y;
        h->fallSpeedOrHeading = 0.1f;
        h->bornMs = g.nowMs;
        return *h;
    }
};

TEST_F(HomerTest, AngleBetweenMeasuresFromPlusXTowardsPlusY) {
    struct Case {
        float x2, y2, degrees;
    };
    for (const Case c : {Case{10, 0, 0}, Case{0, 10, 90}, Case{-10, 0, 180}, Case{0, -10, 270}, Case{10, 10, 45},
                         Case{-10, -10, 225}}) {
        EXPECT_NEAR(AngleBetween(0, 0, c.x2, c.y2), c.degrees, 0.01f) << c.x2 << "," << c.y2;
    }
    EXPECT_TRUE(std::isnan(AngleBetween(5, 5, 5, 5)));
}

TEST_F(HomerTest, FloorsAndCeilingsSnapItToTheNearestRowAndAimItAwayOrAtARandomPoint) {
    struct Case {
        float y;
        int solidRow;
        float snappedY;
        float awayY;  // the target's y when no random point is drawn
        const char* why;
    };
    const Case cases[] = {
        {48.0f, 2, 64.0f, 0.0f, "a floor under one and a half rows: up to 64"},
        {80.0f, 3, 64.0f, 0.0f, "two and a half rows: also 64, halves to even"},
        {100.0f, 3, 96.0f, 600.0f, "a ceiling sends it down"},
    };
    for (const Case& c : cases) {
        bool randomSeen = false, awaySeen = false;
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(c.why);
            SCOPED_TRACE(seed);
            SetUp();
            g.homerSpeed = 0;  // it snaps and aims, but stays where it is
            for (int column = 0; column < 19; ++column) tileMap.mapCells.At(column, c.solidRow) = 100;
            Actor& h = AddAt(200.0f, c.y);

            // The draws of the turn, replayed.
            headless::SetRandomSeed(seed);
            const int roll = RandomUpTo(1000);
            const bool overGround = c.solidRow * 32 <= c.y + 32.0f && c.y + 32.0f < c.solidRow * 32 + 32;
            int divisor = 10;
            if ((roll > 401 && roll < 410) || overGround) divisor = RandomUpTo(10) + 1;
            float targetX = g.heroX, targetY = c.awayY;
            if (RandomUpTo(1000) > 400 && RandomUpTo(1000) < 900) {
                targetX = static_cast<float>(RandomUpTo(500));
                targetY = static_cast<float>(RandomUpTo(600));
                randomSeen = true;
            } else {
                awaySeen = true;
            }

            headless::SetRandomSeed(seed);
            UpdateActors();
            EXPECT_EQ(h.y, c.snappedY);
            EXPECT_EQ(h.x, 200.0f);
            EXPECT_EQ(h.vyOrDivisor, static_cast<float>(divisor));
            EXPECT_EQ(h.fallSpeedOrHeading, AngleBetween(targetX, targetY, 200.0f, c.snappedY));
            TearDown();
        }
        EXPECT_TRUE(randomSeen) << c.why;
        EXPECT_TRUE(awaySeen) << c.why;
    }
}

TEST_F(HomerTest, ANewHomerDriftsLeftAtATenthOfTheSpeedAndOverGroundRollsItsDivisorEachPass) {
    Actor& h = AddAt(300.0f, 300.0f);
    std::uint32_t seed = 1;
    for (;; ++seed) {  // a seed whose first draw neither re-aims nor rolls
        headless::SetRandomSeed(seed);
        const int roll = RandomUpTo(1000);
        if (!(roll > 200 && roll < 210) && !(roll > 401 && roll < 410)) break;
    }
    headless::SetRandomSeed(seed);
    UpdateActors();
    EXPECT_EQ(h.vyOrDivisor, 10.0f);
    EXPECT_FLOAT_EQ(h.vx, -0.6f);
    EXPECT_NEAR(h.x, 299.4f, 1e-4f);
    EXPECT_LT(h.y, 300.0f);  // very slightly up
    EXPECT_GT(h.y, 299.99f);

    // Over solid ground the divisor is drawn anew in every pass, 1 to 11.
    std::vector<std::string> rows = OpenField();
    rows[12] = std::string(19, '#');
    SetGrid(rows);
    std::set<int> divisors;
    for (int i = 0; i < 400; ++i) {
        h.x = 300.0f;
        h.y = 360.0f;  // its bottom centre in row 12, the probe under its left edge too
        UpdateActors();
        divisors.insert(static_cast<int>(h.vyOrDivisor));
    }
    EXPECT_EQ(*divisors.begin(), 1);
    EXPECT_EQ(*divisors.rbegin(), 11);
    EXPECT_EQ(divisors.size(), 11u);
}

TEST_F(HomerTest, ItIsHeldOnlyAtTheUpperAndLeftEdgesAndANumberlessPositionComesBackToThem) {
    struct Case {
        float x, y, heading;
        float xAfter, yAfter;
    };
    // Divisor 1: six pixels per pass, away from the heading.
    const Case cases[] = {
        {34.0f, 300.0f, 0.0f, 32.0f, 300.0f},    // left edge
        {300.0f, 34.0f, 90.0f, 300.0f, 32.0f},   // upper edge
        {610.0f, 300.0f, 180.0f, 616.0f, 300.0f},  // no right edge
        {300.0f, 570.0f, 270.0f, 300.0f, 576.0f},  // nor bottom
        {300.0f, 300.0f, NAN, 32.0f, 32.0f},
    };
    std::vector<std::string> rows = OpenField();
    rows[18] = rows[17];  // no floor at the bottom
    SetGrid(rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        EmptyList(g.actorList);
        Actor& h = AddAt(c.x, c.y);
        h.fallSpeedOrHeading = c.heading;
        h.vyOrDivisor = 1.0f;
        std::uint32_t seed = 1;
        for (;; ++seed) {
            headless::SetRandomSeed(seed);
            const int roll = RandomUpTo(1000);
            if (!(roll > 200 && roll < 210) && !(roll > 401 && roll < 410)) break;
        }
        headless::SetRandomSeed(seed);
        UpdateActors();
        EXPECT_NEAR(h.x, c.xAfter, 1e-3f);
        EXPECT_NEAR(h.y, c.yAfter, 1e-3f);
    }
}

TEST_F(HomerTest, FramesAdvanceOnSlowStepsAndAWalkersCellComesBackToTheStrip) {
    struct Case {
        int slowTick, frame, after;
    };
    for (const Case c : {Case{0, 0, 1}, Case{0, 3, 0}, Case{1, 3, 3}, Case{0, 9, 0}}) {
        EmptyList(g.actorList);
        Actor& h = AddAt(300.0f, 300.0f);
        h.frame = c.frame;
        g.slowTick = c.slowTick;
        UpdateActors();
        EXPECT_EQ(h.frame, c.after) << c.frame << " slowTick " << c.slowTick;
    }
}

TEST_F(HomerTest, ItTouchesTheHeroOnlyAfterItsFirstSecond) {
    g.homerSpeed = 0;
    Actor& h = AddAt(300.0f, 400.0f);
    h.bornMs = g.nowMs - 999;
    UpdateActors();
    EXPECT_EQ(g.heroHit, 0);
    h.bornMs = g.nowMs - 1000;
    UpdateActors();
    EXPECT_EQ(g.heroHit, 1);
}

}  // namespace
