// Bombs: the list built from the grid, the lighting order, points, the bonus meter and multiplier,
// the power ball of the tenth fire bomb and the end of the round at the last bomb.
#include "game/flow.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "round_fixture.h"

namespace {

class BombsTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        std::vector<std::string> rows = OpenField();
        rows[5] = "#ABCDEFGHIJKLMNOPQ#";
        rows[9] = "#RSTUVWX..........#";
        SetGrid(rows);
        BuildBombList();
    }
    void TearDown() override {
        if (JumpPending()) TakeJump();
        RoundFixture::TearDown();
    }
    // Puts the hero's top centre into the bomb's cell and runs the pickup.
    void Take(int id) {
        const std::string at = FindTile(id);
        ASSERT_NE(at, "0") << id;
        g.heroX = static_cast<float>(32 * ReadColumnField(at) - 8);
        g.heroY = static_cast<float>(32 * ReadRowField(at) + 4);
        ProbeHeroCells();
        CollectBomb();
    }
};

TEST_F(BombsTest, TheListHoldsEveryBombInIdOrderWithItsPosition) {
    EXPECT_EQ(g.bombsLeft, 24);
    EXPECT_EQ(GetListSize(g.bombList), 24);
    RewindList(g.bombList);
    int expected = 17;
    while (const auto* b = static_cast<const Bomb*>(StepListElement(g.bombList))) {
        EXPECT_EQ(b->id, expected);
        const int column = expected <= 33 ? expected - 16 : expected - 33;
        EXPECT_EQ(b->x, 32 * column);
        EXPECT_EQ(b->y, expected <= 33 ? 32 * 5 : 32 * 9);
        ++expected;
    }
    EXPECT_EQ(g.scoreMultiplier, 1);
    EXPECT_EQ(g.bonusMeter, 0);
}

TEST_F(BombsTest, TheFirstBombIsAFireBombAndEachFireBombLightsTheNextInOrder) {
    struct Step {
        int id;
        bool fire;
        int litAfter;
    };
    const std::vector<std::vector<Step>> sequences = {
        // 17, 18 in order; plain 20 and 21 leave 19 lit; 19 then lights the next remaining, 22.
        {{17, true, 18}, {18, true, 19}, {20, false, 19}, {21, false, 19}, {19, true, 22}},
        // Nothing above 40: the highest below; with 39 gone too, the highest remaining below.
        {{40, true, 39}, {38, false, 39}, {39, true, 37}},
        // Whatever bomb comes first after the round start is a fire bomb.
        {{30, true, 31}},
    };
    for (const auto& sequence : sequences) {
        SetUp();
        g.scoreMultiplier = 3;
        int score = 0;
        int fireBombs = 0;
        for (const Step& s : sequence) {
            SCOPED_TRACE(s.id);
            Take(s.id);
            score += (s.fire ? 200 : 100) * 3;
            fireBombs += s.fire ? 1 : 0;
            EXPECT_EQ(g.score, score);
            EXPECT_EQ(g.litBombId, s.litAfter);
            const std::string at = FindTile(s.litAfter);
            EXPECT_EQ(g.litBombX, 32 * ReadColumnField(at));
            EXPECT_EQ(g.litBombY, 32 * ReadRowField(at));
            EXPECT_EQ(g.fireBombsCollected, fireBombs);
            EXPECT_EQ(g.bonusMeter, fireBombs);
        }
        EXPECT_EQ(GetListSize(g.popupList), static_cast<int>(sequence.size()));
        EXPECT_EQ(g.bombsLeft, 24 - static_cast<int>(sequence.size()));
        TearDown();
    }
}

TEST_F(BombsTest, TheMeterRaisesTheMultiplierAtThe9thAnd20thFireBombAndThe10thReleasesAPowerBall) {
    int score = 0;
    LoadMarkerSounds();
    for (int id = 17; id <= 39; ++id) {
        const int n = id - 16;  // the n-th fire bomb
        SCOPED_TRACE(n);
        score += 200 * g.scoreMultiplier;
        Take(id);
        EXPECT_EQ(SoundsStarted(), (1 << 4) | (n >= 10 ? 1 << 9 : 0));  // sound 9 loops from the 10th on
        EXPECT_EQ(g.score, score);
        EXPECT_EQ(g.scoreMultiplier, n >= 20 ? 3 : n >= 9 ? 2 : 1);
        EXPECT_EQ(g.bonusMeter, n % 11);
        EXPECT_EQ(GetListSize(g.actorList), n >= 10 ? 1 : 0);
    }
    const Actor& ball = ActorAt(0);
    EXPECT_EQ(ball.kind, PowerBall);
    EXPECT_GE(ball.x, 40.0f);
    EXPECT_LE(ball.x, 490.0f);
    EXPECT_GE(ball.y, 40.0f);
    EXPECT_LE(ball.y, 590.0f);
    EXPECT_EQ(ball.vx, g.stepPerFrame);
    EXPECT_EQ(ball.vyOrDivisor, g.stepPerFrame);
    EXPECT_EQ(ball.frame, 0);
    EXPECT_EQ(ball.bornMs, 0);
    EXPECT_FALSE(JumpPending());

    // The last bomb is scored and counted like the others, then the round is cleared (its bonus
    // screen left with Space in its second pass).
    headless::ScriptKey(scan::Space, headless::FrameCount(), headless::FrameCount() + 1);
    Take(40);
    EXPECT_EQ(g.fireBombsCollected, 24);
    EXPECT_EQ(g.bombsLeft, 0);
    EXPECT_TRUE(JumpPending());
}

TEST_F(BombsTest, NoPickupWhileTheHeroIsHitAndAStrayBombCellIsOnlyClearedAndCounted) {
    g.heroHit = 1;
    Take(17);
    EXPECT_EQ(g.bombsLeft, 24);
    EXPECT_EQ(CountTiles(17), 1);

    g.heroHit = 0;
    SetTile(5.0f, 12.0f, 50);  // a bomb value the list does not hold
    g.heroX = 32.0f * 5 - 8;
    g.heroY = 32.0f * 12;
    ProbeHeroCells();
    CollectBomb();
    EXPECT_EQ(CountTiles(50), 0);
    EXPECT_EQ(g.bombsLeft, 23);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.litBombStarted, 0);
    EXPECT_EQ(GetListSize(g.popupList), 0);
}

TEST_F(BombsTest, APlainBombBetweenFireBombsChangesNoCount) {
    LoadMarkerSounds();
    Take(17);
    EXPECT_EQ(SoundsStarted(), 1 << 4);
    const int meter = g.bonusMeter, collected = g.fireBombsCollected, inRow = g.fireBombsInRow;
    Take(25);
    EXPECT_EQ(SoundsStarted(), 1 << 3);
    EXPECT_EQ(g.bonusMeter, meter);
    EXPECT_EQ(g.fireBombsCollected, collected);
    EXPECT_EQ(g.fireBombsInRow, inRow);
    EXPECT_EQ(g.litBombId, 18);
    EXPECT_EQ(g.score, 300);
}

}  // namespace
