// The actor walk and the hero contact: list order, kinds without a step, the first contact of a
// pass, the age test, the knock-down and the chaser count.
#include <cstring>

#include "assets/catalogue.h"
#include "internal.h"
#include "round_fixture.h"

namespace {

class ActorsTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        LoadSolidSprite(1, 480, 288);
        LoadSolidSprite(2, 320, 32);
        SetSpriteClip(1, 0, 0, 30, 31);  // the hero as last drawn
        g.heroX = 300.0f;
        g.heroY = 500.0f;
        g.nowMs = 20000;
    }
    Actor& Add(int kind, float x, float y, int bornMs = 0) {
        auto* a = static_cast<Actor*>(InsertListElement(g.actorList));
        a->kind = kind;
        a->x = x;
        a->y = y;
        a->bornMs = bornMs;
        return *a;
    }
};

TEST_F(ActorsTest, AnEmptyListRunsNothingAndCountsNoChasers) {
    UpdateActors();
    EXPECT_EQ(CountChasers(), 0);
    EXPECT_EQ(g.heroHit, 0);
}

TEST_F(ActorsTest, OnlyTheFirstWalkerTouchingTheHeroKnocksHimDown) {
    Add(Walker, 300.0f, 500.0f);
    Add(Walker, 290.0f, 505.0f);
    g.heroJumping = 0;
    g.heroFalling = 1;
    LoadMarkerSounds();
    UpdateActors();
    EXPECT_EQ(SoundsStarted(), (1 << 5) | (1 << 2));  // one hit; both walkers start to fall
    EXPECT_EQ(g.heroHit, 1);
    EXPECT_EQ(g.jumpHeight, 100);
    EXPECT_EQ(g.heroJumping, 1);
    EXPECT_EQ(g.heroOnGround, 0);
    EXPECT_EQ(g.jumpKeyHeld, 1);
    EXPECT_EQ(g.jumpAngle, 90.0f);
    EXPECT_EQ(g.jumpBaseY, 500.0f);
    EXPECT_EQ(g.heroFalling, 0);
    // While he is knocked up no contact counts.
    EXPECT_EQ(TestHeroContact(2, 300.0f, 500.0f), 0);
}

TEST_F(ActorsTest, AReleasedWalkerTouchesOnlyAfterItsFirstSecond) {
    struct Case {
        int age;
        int hit;
    };
    for (const Case c : {Case{999, 0}, Case{1000, 1}}) {
        SCOPED_TRACE(c.age);
        g.heroHit = 0;
        EmptyList(g.actorList);
        Add(Walker, 300.0f, 500.0f, g.nowMs - c.age);
        UpdateActors();
        EXPECT_EQ(g.heroHit, c.hit);
    }
}

TEST_F(ActorsTest, TheContactTestComparesRoundedPositionsAndAnEdgeIsNoOverlap) {
    struct Case {
        float x;
        int hit;
    };
    // The hero covers x 300..329; an actor at 330 or at 268 only shares an edge. Halves go to even.
    SetSpriteClip(2, 0, 0, 32, 32);
    for (const Case c : {Case{329.4f, 1}, Case{329.5f, 0}, Case{330.5f, 0}, Case{268.5f, 0}, Case{268.6f, 1},
                         Case{269.5f, 1}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TestHeroContact(2, c.x, 500.0f), c.hit);
    }
}

TEST_F(ActorsTest, KindsWithoutAStepStayInTheListUntouched) {
    // Every kind's picture solid, so that a step run for the odd kind would draw it and touch the
    // hero it stands on.
    for (int n : {pic::kBouncerSheet, pic::kChaserSheet, pic::kHomerSheet}) LoadSolidSprite(n, 320, 32);
    LoadSolidSprite(pic::kPowerBallSheet, 768, 32);
    LoadSolidSprite(pic::kFrightenedSheet, 128, 32);
    Add(Walker, 100.0f, 100.0f);
    Actor& odd = Add(7, 300.0f, 500.0f);
    Add(Chaser, 400.0f, 60.0f);
    Add(Chaser, 60.0f, 60.0f);
    const Actor before = odd;
    auto drawnAt = [](float x, float y) {
        return plat::BackBuffer()[static_cast<int>(y + 16.0f) * 800 + static_cast<int>(x + 16.0f)] != 0;
    };
    UpdateActors();
    EXPECT_EQ(GetListSize(g.actorList), 4);
    EXPECT_EQ(std::memcmp(&ActorAt(1), &before, sizeof before), 0);
    EXPECT_FALSE(drawnAt(300.0f, 500.0f));
    EXPECT_EQ(g.heroHit, 0);
    // The walk goes on past it: the chaser behind it took its turn.
    EXPECT_TRUE(drawnAt(ActorAt(2).x, ActorAt(2).y));
    EXPECT_EQ(CountChasers(), 2);
    // The walk and the count leave the last actor current, where a power ball joins.
    EXPECT_EQ(CurrentListElement(g.actorList), &ActorAt(3));
}

TEST_F(ActorsTest, AddChaserPlacesANewChaserOnItsStartCell) {
    std::vector<std::string> rows = OpenField();
    rows[2] = "#.c...............#";
    SetGrid(rows);
    AddChaser();
    const Actor& c = ActorAt(0);
    EXPECT_EQ(c.kind, Chaser);
    EXPECT_EQ(c.x, 64.0f);
    EXPECT_EQ(c.y, 64.0f);
    EXPECT_EQ(c.spawnEveryOrMove, -1);
    EXPECT_EQ(c.blockedDir, 0);
    EXPECT_EQ(c.dir, 0);
    EXPECT_EQ(c.bornMs, 0);
}

}  // namespace
