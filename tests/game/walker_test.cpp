// The walker on a small grid: turns at the platform's ends, the walk off and the fall, releases at
// the spawn point, counting by slow steps, and the change of kind near the bottom.
#include "round_fixture.h"

namespace {

class WalkerTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        std::vector<std::string> rows = OpenField();
        rows[2] = "#....s............#";
        rows[10] = "#...#######.......#";  // columns 4..10, x 128..351
        SetGrid(rows);
        g.spawnTileX = 5;
        g.spawnTileY = 2;
        g.walkerMaxTurns = 3;
        g.roundSpawnEvery = 4;
        g.enemyQuota = 4;
        g.spawnKinds[0] = 1;
        g.spawnKinds[1] = 3;
        g.nowMs = 5000;
    }
    Actor& AddOnPlatform(int nextKind = 1) {
        AddWalker(6, 9, nextKind);
        return *static_cast<Actor*>(CurrentListElement(g.actorList));
    }
    void Pass() {
        TickClock();
        UpdateActors();
        SettleClock();
        g.nowMs += 10;
    }
    // A pass of the first actor's walker step alone, as the walk runs it: the new kind's own step,
    // which follows a change of kind in the same turn, does not run.
    void WalkerStepPass() {
        TickClock();
        RewindList(g.actorList);
        const Actor* a = static_cast<const Actor*>(StepListElement(g.actorList));
        actorTileBelow = TileAtPixel(a->x + 16.0f, a->y + 32.0f, 0, 0);
        removeCurrent = 0;
        UpdateWalker();
        SettleClock();
        g.nowMs += 10;
    }
};

TEST_F(WalkerTest, TurnsAtBothEndsUntilItsTurnsAreUsedThenWalksOffAndFalls) {
    AddOnPlatform();
    EXPECT_EQ(GetListSize(g.particleList), 22);  // the burst where it appears
    struct Turn {
        float x;
        int dirAfter;
    };
    std::vector<Turn> turns;
    int lastDir = 0;
    int passes = 0;
    while (ActorAt(0).vx == 0.0f && passes < 2000) {
        Pass();
        ++passes;
        const Actor& w = ActorAt(0);
        if (w.dir != lastDir) {
            turns.push_back({w.x, w.dir});
            // The new direction's cells at once (its first cell, advanced on a fast step).
            EXPECT_EQ(w.frame / 4, w.dir);
            EXPECT_LE(w.frame % 4, 1);
            lastDir = w.dir;
        }
    }
    ASSERT_EQ(turns.size(), 3u);
    // Right end: the probe right of its feet leaves the platform at x 320; left end below x 128.
    EXPECT_NEAR(turns[0].x, 320.0f - 0.75f, 0.76f);
    EXPECT_NEAR(turns[1].x, 128.0f, 0.76f);
    EXPECT_NEAR(turns[2].x, 320.0f - 0.75f, 0.76f);
    const Actor& w = ActorAt(0);
    EXPECT_EQ(w.turns, 0);        // a fall renews the turns
    EXPECT_LT(w.x, 112.0f);       // it left by the left end: its centre is off the platform
    EXPECT_EQ(w.counterOrTargetColumn, 3);  // turns counted towards the release, which needs 4
    EXPECT_EQ(w.kind, Walker);
    EXPECT_EQ(GetListSize(g.actorList), 1);
}

TEST_F(WalkerTest, FallsWithoutMovingSidewaysAndBecomesItsNextKindBelowY540) {
    struct Case {
        int nextKind;
        int moveAfter;  // spawnEveryOrMove after the change
    };
    for (const Case c : {Case{Bouncer, 4}, Case{Chaser, -1}, Case{Homer, 4}}) {
        SCOPED_TRACE(c.nextKind);
        SetUp();
        Actor& w = AddOnPlatform(c.nextKind);
        w.x = 400.0f;  // open air over the bottom row
        w.y = 300.0f;
        const int particles = GetListSize(g.particleList);
        LoadMarkerSounds();
        int passes = 0;
        while (ActorAt(0).kind == Walker && passes < 1000) {
            WalkerStepPass();
            ++passes;
            const int sounds = SoundsStarted();
            if (ActorAt(0).kind == Walker) {
                EXPECT_LE(ActorAt(0).y, 540.0f);
                EXPECT_EQ(sounds, passes == 1 ? 1 << 2 : 0) << passes;  // sound 2 once, as the fall starts
            } else {
                EXPECT_EQ(sounds, 1 << 7);  // sound 7 at the change of kind
            }
        }
        const Actor& a = ActorAt(0);
        EXPECT_EQ(a.kind, c.nextKind);
        EXPECT_EQ(a.x, 400.0f);
        EXPECT_GT(a.y, 540.0f);
        EXPECT_LT(a.y, 544.0f);  // changed in mid-air, before landing on the bottom row
        EXPECT_EQ(a.vx, 1.0f);   // the falling flag, set with the falling sound
        EXPECT_EQ(a.fallSpeedOrHeading, 0.1f);
        EXPECT_EQ(a.spawnEveryOrMove, c.moveAfter);
        EXPECT_EQ(a.bornMs, g.nowMs - 10);
        EXPECT_EQ(GetListSize(g.particleList), particles + 22);  // the burst where it changed
        TearDown();
    }
}

TEST_F(WalkerTest, AReleaseAddsAWalkerAtTheSpawnPointThatTakesTheRestOfTheTurn) {
    g.roundSpawnEvery = 1;
    g.enemiesSpawned = 0;
    Actor& w = AddOnPlatform();
    w.x = 321.0f;  // turns at once, which counts 1
    const int particles = GetListSize(g.particleList);
    LoadMarkerSounds();
    Pass();
    EXPECT_EQ(SoundsStarted(), 1 << 6);  // the release; the new walker stands on the releaser's ground
    ASSERT_EQ(GetListSize(g.actorList), 2);
    const Actor& releasing = ActorAt(0);
    EXPECT_EQ(releasing.x, 321.0f);  // not moved further this pass
    EXPECT_EQ(releasing.dir, 1);
    EXPECT_EQ(releasing.counterOrTargetColumn, 0);
    EXPECT_EQ(releasing.frame, 4);

    const Actor& released = ActorAt(1);
    EXPECT_EQ(released.kind, Walker);
    EXPECT_EQ(released.nextKind, 1);  // spawnKinds[0]
    EXPECT_EQ(released.bornMs, 5000);
    EXPECT_EQ(released.x, 32.0f * 5 + 0.75f);  // its step used the releasing walker's ground
    EXPECT_EQ(released.y, 32.0f * 2);
    EXPECT_EQ(g.enemiesSpawned, 1);
    EXPECT_EQ(GetListSize(g.particleList), particles + 22);

    // Both take their own turns from the next pass on; the released one falls from the spawn point.
    Pass();
    EXPECT_EQ(ActorAt(1).vx, 1.0f);
    EXPECT_EQ(SoundsStarted(), 1 << 2);
}

TEST_F(WalkerTest, TheQuotaStopsReleasesAndTheKindIndexStaysInsideTheTable) {
    struct Case {
        int spawned;
        int quota;
        bool adds;
        int kind;
    };
    g.spawnKinds[0] = 3;
    g.spawnKinds[7] = 2;
    g.spawnKinds[20] = 1;
    for (const Case c : {Case{4, 4, false, 0}, Case{-3, 4, true, 3}, Case{7, 8, true, 2}, Case{30, 40, true, 1}}) {
        SCOPED_TRACE(c.spawned);
        RoundFixture::TearDown();
        RoundFixture::SetUp();
        g.spawnKinds[0] = 3;
        g.spawnKinds[7] = 2;
        g.spawnKinds[20] = 1;
        g.roundSpawnEvery = 0;  // a release check in every turn
        g.enemiesSpawned = c.spawned;
        g.enemyQuota = c.quota;
        AddWalker(6, 9, 1);
        Pass();
        EXPECT_EQ(GetListSize(g.actorList), c.adds ? 2 : 1);
        EXPECT_EQ(ActorAt(0).dir, 1);
        EXPECT_EQ(ActorAt(0).counterOrTargetColumn, 0);
        if (c.adds) {
            EXPECT_EQ(ActorAt(1).nextKind, c.kind);
        }
        EXPECT_EQ(g.enemiesSpawned, c.spawned + (c.adds ? 1 : 0));
    }
}

TEST_F(WalkerTest, AWalkerThatNeverTurnsCountsSlowStepsEvenWhileFalling) {
    g.walkerMaxTurns = -1;
    g.roundSpawnEvery = 100;
    Actor& w = AddOnPlatform();
    w.x = 300.0f;
    for (int i = 0; i < 80; ++i) Pass();  // 10 slow steps
    const Actor& a = ActorAt(0);
    EXPECT_EQ(a.counterOrTargetColumn, 10);
    EXPECT_EQ(a.dir, 0);
    EXPECT_EQ(a.turns, 0);
    EXPECT_GT(a.y, 300.0f);  // walked off the right end, falling
}

TEST_F(WalkerTest, TwoTurnsInOnePassWhenBothProbesAreFree) {
    std::vector<std::string> rows = OpenField();
    rows[10] = "#.....sss.........#";  // marker cells: a platform under the centre, free to the probes
    SetGrid(rows);
    AddWalker(6, 9, 1);
    Pass();
    const Actor& w = ActorAt(0);
    EXPECT_EQ(w.dir, 0);
    EXPECT_EQ(w.frame, 0);
    EXPECT_EQ(w.counterOrTargetColumn, 2);  // both turns counted (the fall then clears turns)
}

}  // namespace
