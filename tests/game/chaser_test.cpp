// The chaser on a small grid: its choice of move by distance and block, the step still taken into a
// wall, the landing that ends the walk, the sideways search and its release, the stop moving up,
// the two-second pulse and the contact without a grace period.
#include "round_fixture.h"

namespace {

class ChaserTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        LoadSolidSprite(1, 480, 288);
        SetSpriteClip(1, 0, 0, 30, 31);
        LoadSolidSprite(2, 320, 32);
        LoadSolidSprite(4, 320, 32);
        g.secondPhase = 1;
        g.nowMs = 30000;
    }
    // A chaser in cell (column, row); free unless told otherwise.
    Actor& AddAt(int column, int row, int blockedDir = -1) {
        auto* c = static_cast<Actor*>(InsertListElement(g.actorList));
        c->kind = Chaser;
        c->x = 32.0f * column;
        c->y = 32.0f * row;
        c->spawnEveryOrMove = -1;
        c->blockedDir = blockedDir;
        return *c;
    }
    static void HeroAt(int column, int row) {
        g.heroX = 32.0f * column;
        g.heroY = 32.0f * row;
    }
};

TEST_F(ChaserTest, TheChoiceFollowsTheLargerDistanceAndTheLastBlock) {
    struct Case {
        int blockedDir;
        int heroColumn, heroRow;
        int move;  // -1 none
        const char* why;
    };
    // The chaser stands in cell (8, 8).
    const Case cases[] = {
        {-1, 12, 9, 0, "farther right than down"},
        {-1, 3, 9, 1, "farther left"},
        {-1, 11, 11, 2, "equal distances go vertical"},
        {-1, 8, 5, 3, "straight up"},
        {-1, 8, 8, -1, "in the hero's cell"},
        {0, 15, 10, 2, "after a wall only vertical, though farther sideways"},
        {1, 2, 8, -1, "after a wall on the hero's row it waits"},
        {2, 12, 12, 0, "after a floor it searches sideways towards the hero's side"},
        {3, 8, 3, 1, "after a ceiling in the hero's column it searches left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EmptyList(g.actorList);
        Actor& a = AddAt(8, 8, c.blockedDir);
        HeroAt(c.heroColumn, c.heroRow);
        UpdateActors();
        EXPECT_EQ(a.spawnEveryOrMove, c.move);
        if (c.blockedDir == 2 || c.blockedDir == 3) {
            EXPECT_EQ(a.counterOrTargetColumn, c.move == 0 ? 14 : 2);
        }
    }
}

TEST_F(ChaserTest, ANewChaserOnTheHerosRowWaitsAndTheRoundOneChaserFirstGoesDown) {
    std::vector<std::string> rows = OpenField();
    rows[2] = "#.c...............#";
    SetGrid(rows);
    AddChaser();
    Actor& c = ActorAt(0);
    HeroAt(9, 2);
    for (int i = 0; i < 20; ++i) UpdateActors();
    EXPECT_EQ(c.x, 64.0f);
    EXPECT_EQ(c.y, 64.0f);
    EXPECT_EQ(c.spawnEveryOrMove, -1);

    HeroAt(9, 6);  // seven columns away, four rows
    UpdateActors();
    EXPECT_EQ(c.spawnEveryOrMove, 2);
    EXPECT_EQ(c.y, 64.0f + 0.45f);
    EXPECT_EQ(c.dir, 2);
}

TEST_F(ChaserTest, AWallBlocksAfterTheStepAndRepeatedBlocksPushItOn) {
    tileMap.mapCells.At(10, 8) = 100;
    Actor& c = AddAt(8, 8);  // its probe at x + 32 lies in column 9
    HeroAt(15, 8);
    UpdateActors();
    EXPECT_EQ(c.spawnEveryOrMove, 0);
    c.x = 288.0f;  // now x + 32 lies in the wall's column
    UpdateActors();
    EXPECT_EQ(c.blockedDir, 0);
    EXPECT_EQ(c.spawnEveryOrMove, -1);
    EXPECT_EQ(c.x, 288.45f);  // the step of the blocked pass is still taken
    EXPECT_EQ(c.vx, 0.45f);
    // On the hero's row after a wall: no move.
    UpdateActors();
    EXPECT_EQ(c.spawnEveryOrMove, -1);
    EXPECT_EQ(c.x, 288.45f);
}

TEST_F(ChaserTest, LandingOnAFloorEndsTheWalkThenItSearchesSidewaysUntilAGapReleasesIt) {
    std::vector<std::string> rows = OpenField();
    rows[10] = "#...#######.......#";  // columns 4..10
    SetGrid(rows);
    Actor& c = AddAt(8, 8);
    c.y = 287.8f;  // its feet just above row 10
    Actor& behind = *static_cast<Actor*>(InsertListElement(g.actorList));
    behind.kind = Walker;
    behind.x = 100.0f;
    behind.y = 100.0f;
    behind.maxTurns = -1;
    behind.spawnEveryOrMove = 100;
    HeroAt(8, 15);

    UpdateActors();  // down to y 288.25: its bottom probe now lies in row 10 ...
    EXPECT_EQ(c.spawnEveryOrMove, 2);
    const float walkerY = behind.y;
    UpdateActors();  // ... and the next pass lands it
    EXPECT_EQ(c.blockedDir, 2);
    EXPECT_EQ(c.spawnEveryOrMove, -1);
    EXPECT_EQ(c.y, 288.0f);
    EXPECT_EQ(actorWalkEnded, 1);
    EXPECT_EQ(behind.y, walkerY);  // the actor after it was not moved in that pass

    // The search: six columns to the left (the hero's column), until the floor ends at column 4.
    int passes = 0;
    while (c.blockedDir != -2 && passes < 1000) {
        UpdateActors();
        ++passes;
        EXPECT_EQ(c.counterOrTargetColumn, 2);
    }
    ASSERT_EQ(c.blockedDir, -2);
    EXPECT_LT(c.x, 128.0f);
    EXPECT_GT(c.x, 127.0f - 1.0f);
    UpdateActors();  // released: free, and down through the gap
    EXPECT_EQ(c.blockedDir, -1);
    EXPECT_EQ(c.spawnEveryOrMove, 2);
}

TEST_F(ChaserTest, MovingUpItStopsWithItsTopEdgeInTheRowAboveTheTarget) {
    Actor& c = AddAt(8, 12);
    HeroAt(8, 6);
    int passes = 0;
    while (passes < 2000) {
        UpdateActors();
        ++passes;
        if (c.spawnEveryOrMove == -1) break;
    }
    EXPECT_EQ(c.blockedDir, -1);
    EXPECT_LT(c.y, 192.0f - 0.45f);  // the arrival's own step is still taken
    EXPECT_GT(c.y, 192.0f - 2 * 0.45f - 0.01f);
}

TEST_F(ChaserTest, ThePulseReAimsAFreeChaserUnlessAnEarlierOneIsBlocked) {
    Actor& first = AddAt(3, 3);
    Actor& second = AddAt(12, 12);
    HeroAt(12, 4);  // second moves up; first moves right
    UpdateActors();
    EXPECT_EQ(second.spawnEveryOrMove, 3);
    HeroAt(4, 12);  // now far left of the second
    g.secondPhase = 0;
    UpdateActors();
    EXPECT_EQ(second.spawnEveryOrMove, 1);  // the pulse re-aimed it in mid-move

    HeroAt(12, 4);
    first.blockedDir = 1;  // a wall block earlier in the list takes the pulse away
    first.spawnEveryOrMove = 2;
    g.secondPhase = 0;
    UpdateActors();
    EXPECT_EQ(g.secondPhase, 1);
    EXPECT_EQ(second.spawnEveryOrMove, 1);
}

TEST_F(ChaserTest, ItKnocksTheHeroDownFromItsFirstPass) {
    AddAt(8, 8).bornMs = g.nowMs;
    HeroAt(8, 8);
    UpdateActors();
    EXPECT_EQ(g.heroHit, 1);
}

}  // namespace
