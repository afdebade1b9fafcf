// The round's steps played through the real flow in the headless backend, with scripted keys at
// 17 ms per frame: the hero's fall, jumps and the wall push, the bombs' lighting order and scoring,
// a walker's life, and a knock-down with its dizzy spell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "flow_script.h"
#include "test_folder.h"
#include "assets/catalogue.h"
#include "game/flow.h"
#include "game/records.h"
#include "game/startup.h"
#include "game/state.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/lists.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "round_fixture.h"
#include "tilemap/tilemap.h"

namespace {

// Return is released in pass 4 of the title; the first round pass shows frame 6.
constexpr int kFirstRoundFrame = 6;

struct Seen {
    Stage stage;
    int nowMs;
    float heroX, heroY;
    int heroActive, heroJumping, heroHit, heroOnGround;
    int score, lives, litBombId, scoreMultiplier, bonusMeter, dyingTicks, jumpHeight;
    int actors, powerBalls;
};

std::vector<Actor> Actors() {
    std::vector<Actor> all;
    RewindList(g.actorList);
    while (const auto* a = static_cast<const Actor*>(StepListElement(g.actorList))) all.push_back(*a);
    return all;
}

class RoundScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetMsPerFrame(17);
        folder_.Enter("round_scenario");
        headless::ScriptKey(scan::Escape, 1, 2);  // skips the title's intro to its menu
        headless::ScriptKey(scan::Return, 3, 4);
    }
    void TearDown() override { folder_.Leave(); }

    // Runs the program to frame `last`; `each` runs after every flip, once the state is recorded.
    void Play(int last, const std::function<void(int frame)>& each) {
        headless::SetFrameHook([this, each](int frame) {
            int balls = 0;
            for (const Actor& a : Actors()) balls += a.kind == PowerBall ? 1 : 0;
            seen[frame] = Seen{CurrentStage(), g.nowMs, g.heroX, g.heroY, g.heroActive, g.heroJumping,
                               g.heroHit, g.heroOnGround, g.score, g.lives, g.litBombId, g.scoreMultiplier,
                               g.bonusMeter, g.dyingTicks, g.jumpHeight, GetListSize(g.actorList), balls};
            if (each) each(frame);
        });
        headless::EndAfterFrame(last);
        EXPECT_EQ(headless::RunProgram(ProgramStart), 0);
    }

    std::map<int, Seen> seen;
    TestFolder folder_;
};

TEST_F(RoundScenarioTest, TheHeroFallsFromTheStartCellLandsJumpsAndPressesInTheAir) {
    headless::ScriptKey(scan::Space, 300, 301);  // a jump from the platform under the start cell
    headless::ScriptKey(scan::Space, 600, 601);  // from the bottom row, Up held all through
    headless::ScriptKey(scan::Up, 600, 720);
    headless::ScriptKey(scan::Space, 800, 801);  // a jump, ended by a second press in the air
    headless::ScriptKey(scan::Space, 820, 821);
    Play(900, [](int frame) {
        Harmless();
        if (frame == 450) {  // over the open column 17, to fall to the bottom row
            g.heroX = 544.0f;
            g.heroY = 448.0f;
        }
    });

    // The start ring: no fall until the hero is active.
    int active = 0;
    for (int f = kFirstRoundFrame; f < 300 && active == 0; ++f) {
        if (seen[f].heroActive == 1) active = f;
        else EXPECT_EQ(seen[f].heroY, 192.0f) << f;
    }
    ASSERT_GT(active, 0);
    EXPECT_EQ(seen[299].heroY, 320.0f);  // on the platform of row 11, top of row 10
    EXPECT_EQ(seen[299].heroOnGround, 1);

    // Jump 1: 270 pixels in about one second.
    auto jump = [&](int from, int to, float base, float rise, float tolerance) {
        float top = base;
        int rising = 0;
        for (int f = from; f < to; ++f) {
            top = std::min(top, seen[f].heroY);
            rising += seen[f].heroJumping;
        }
        EXPECT_NEAR(base - top, rise, tolerance) << from;
        EXPECT_NEAR(rising * 17, 1000, 40) << from;
    };
    jump(300, 450, 320.0f, 270.0f, 1.0f);
    EXPECT_EQ(seen[449].heroY, 320.0f);

    // Jump 2 from the bottom row, with Up: 180 pixels higher.
    EXPECT_EQ(seen[599].heroY, 544.0f);
    jump(600, 800, 544.0f, 450.0f, 4.0f);
    EXPECT_EQ(seen[799].heroY, 544.0f);

    // Jump 3: the press in the air (seen after the pass that read it) ends the arc where it is.
    EXPECT_EQ(seen[820].heroJumping, 1);
    EXPECT_EQ(seen[821].heroJumping, 0);
    EXPECT_EQ(seen[821].heroY, seen[820].heroY);
    EXPECT_LT(seen[821].heroY, 544.0f - 100.0f);
    EXPECT_EQ(seen[899].heroY, 544.0f);
}

TEST_F(RoundScenarioTest, WalkingIntoAWallCellIsHeldByThePush) {
    headless::ScriptKey(scan::Right, 260, 500);
    float furthest = 0.0f;
    Play(500, [&](int frame) {
        Harmless();
        if (frame == 250) SetTile(11.0f, 10.0f, 100);  // a wall cell beside the hero on his platform
        if (frame > 260) furthest = std::max(furthest, g.heroX);
    });
    EXPECT_EQ(seen[250].heroY, 320.0f);
    EXPECT_LT(furthest, 32.0f * 11 - 16.0f);
    EXPECT_GE(seen[500].heroX, 32.0f * 11 - 21.0f - 3.0f);
    EXPECT_LE(seen[500].heroX, 32.0f * 11 - 21.0f + 3.0f);
    EXPECT_EQ(seen[500].heroY, 320.0f);
}

TEST_F(RoundScenarioTest, FireBombsInOrderLightTheNextRaiseTheMultiplierAndReleaseAPowerBall) {
    // One bomb per frame during the start ring, in lighting order, 17 to 39.
    constexpr int kFirst = 10;
    Play(kFirst + 24, [](int frame) {
        Harmless();
        if (frame >= kFirst && frame < kFirst + 23) HeroOnBomb(17 + frame - kFirst);
    });
    int score = 0;
    for (int n = 1; n <= 23; ++n) {
        SCOPED_TRACE(n);
        const Seen& s = seen[kFirst + n];
        score += 200 * (n >= 21 ? 3 : n >= 10 ? 2 : 1);
        EXPECT_EQ(s.score, score);
        EXPECT_EQ(s.litBombId, 17 + n);
        EXPECT_EQ(s.scoreMultiplier, n >= 20 ? 3 : n >= 9 ? 2 : 1);
        EXPECT_EQ(s.bonusMeter, n % 11);
        EXPECT_EQ(s.powerBalls, n >= 10 ? 1 : 0);
    }
}

TEST_F(RoundScenarioTest, WithNoBombAboveTheLitOneTheHighestBelowIsLit) {
    Play(20, [](int frame) {
        Harmless();
        if (frame == 10) HeroOnBomb(40);
        if (frame == 11) HeroOnBomb(38);  // a plain bomb: 39 stays lit
        if (frame == 12) HeroOnBomb(39);
    });
    EXPECT_EQ(seen[11].score, 200);
    EXPECT_EQ(seen[11].litBombId, 39);
    EXPECT_EQ(seen[12].score, 300);
    EXPECT_EQ(seen[12].litBombId, 39);
    EXPECT_EQ(seen[13].score, 500);
    EXPECT_EQ(seen[13].litBombId, 37);
}

TEST_F(RoundScenarioTest, TheFirstWalkerTurnsReleasesFallsAndChangesKindNearTheBottom) {
    struct Turn {
        int frame;
        float x;
    };
    std::vector<Turn> turns;
    int lastDir = 0;
    int fellAt = 0, releasedAt = 0, changedAt = 0;
    Actor released{}, changed{};
    int releaseMs = 0;
    Play(2500, [&](int frame) {
        // The hero waits out of the way, up in the top-right corner.
        g.heroX = 520.0f;
        g.heroY = 32.0f;
        const std::vector<Actor> all = Actors();
        if (all.empty()) return;
        const Actor& first = all[0];
        if (first.kind == Walker && first.dir != lastDir && fellAt == 0) {
            turns.push_back({frame, first.x});
            lastDir = first.dir;
        }
        if (fellAt == 0 && first.vx == 1.0f) fellAt = frame;
        if (releasedAt == 0 && all.size() == 3) {
            releasedAt = frame;
            released = all[1];
            releaseMs = g.nowMs;
        }
        for (const Actor& a : all) {
            if (changedAt == 0 && a.kind == Bouncer) {
                changedAt = frame;
                changed = a;
            }
        }
    });
    // On the platform under the spawn point (columns 4 to 6): right end at x 192, left end at 128.
    ASSERT_GE(turns.size(), 3u);
    EXPECT_NEAR(turns[0].x, 192.0f, 1.5f);
    EXPECT_NEAR(turns[1].x, 128.0f, 1.5f);
    EXPECT_NEAR(turns[2].x, 192.0f, 1.5f);
    EXPECT_GT(fellAt, turns[2].frame);  // three turns used, it walks off

    ASSERT_GT(releasedAt, 0);
    EXPECT_EQ(released.kind, Walker);
    EXPECT_NEAR(released.x, 160.0f, 1.5f);  // the spawn point, after the rest of one step
    EXPECT_EQ(released.y, 160.0f);
    EXPECT_EQ(released.nextKind, 1);
    EXPECT_EQ(released.bornMs, releaseMs);
    EXPECT_EQ(g.enemiesSpawned >= 1, true);

    ASSERT_GT(changedAt, 0);
    EXPECT_GT(changed.y, 540.0f);
    EXPECT_LT(changed.y, 544.0f + 15.0f);
    EXPECT_EQ(changed.fallSpeedOrHeading, 0.1f);
    EXPECT_EQ(changed.bornMs, seen[changedAt].nowMs);
}

TEST_F(RoundScenarioTest, AKnockDownLaysTheHeroDownForTwentySlowSteps) {
    constexpr int kTouch = 150;
    Play(500, [](int frame) {
        if (frame < kTouch) Harmless();
        if (frame == kTouch) {
            // Solid pictures where the real ones are not loaded, so that the contact is a real one.
            if (GetSpriteWidth(1) == 0) {
                LoadSolidSprite(1, 480, 288);
                SetSpriteClip(1, 0, 0, 30, 31);
            }
            if (GetSpriteWidth(2) == 0) LoadSolidSprite(2, 320, 32);
            // The round start's walker is dangerous from its first frame.
            auto* first = static_cast<Actor*>(StepListElement((RewindList(g.actorList), g.actorList)));
            first->bornMs = 0;
            g.heroX = first->x;
            g.heroY = first->y;
        }
    });
    const Seen& hit = seen[kTouch + 1];
    EXPECT_EQ(hit.heroHit, 1);
    EXPECT_EQ(hit.jumpHeight, 100);
    int lying = 0, firstLying = 0, lost = 0;
    for (int f = kTouch + 1; f <= 500 && lost == 0; ++f) {
        if (seen[f].heroHit == 2 && firstLying == 0) firstLying = f;
        if (seen[f].heroHit == 2) lying += 1;
        if (seen[f].lives == 2) lost = f;
    }
    ASSERT_GT(firstLying, 0);
    ASSERT_GT(lost, 0);
    // 20 slow steps, one every 8 passes, from the first lying frame; the pass that loses the life
    // is not shown.
    EXPECT_GE(lying, 152);
    EXPECT_LE(lying, 159);
    EXPECT_EQ(seen[lost].heroHit, 0);
    EXPECT_EQ(seen[lost].heroActive, 0);
    EXPECT_EQ(seen[lost].dyingTicks, 0);
    EXPECT_EQ(seen[lost - 1].dyingTicks, 19);
}

}  // namespace
