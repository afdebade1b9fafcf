// The main flow played in the headless backend: the title, a game's start, the round passes, the
// last bomb, a lost life, the game's end and Esc.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "flow_script.h"
#include "internal.h"
#include "test_folder.h"
#include "assets/sounds.h"
#include "game/flow.h"
#include "game/screenshot.h"
#include "game/startup.h"
#include "game/state.h"
#include "scores/table.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/lists.h"
#include "platform/system.h"
#include "tilemap/tilemap.h"

namespace {

// Return is released in pass 4 of the title, so the first round pass shows frame 6.
constexpr int kFirstRoundFrame = 6;

// What a frame showed: the stage and a few values, taken right after the flip.
struct Seen {
    Stage stage;
    std::uint32_t clock;
    int roundNumber, lives, score, bombsLeft, dyingTicks, heroActive, heroJumping;
    int scoreMultiplier, bonusMeter, fireBombsCollected, fireBombsInRow, litBombId;
    float heroX, heroY, speed;
};

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetMsPerFrame(17);
        folder_.Enter("flow");
        headless::ScriptKey(scan::Escape, 1, 2);  // skips the title's intro to its menu
        headless::ScriptKey(scan::Return, 3, 4);
    }
    void TearDown() override { folder_.Leave(); }

    // Runs the program until frame `last` (or its own end); `at` changes the state after a frame.
    int Play(int last, std::map<int, std::function<void()>> at = {}) {
        headless::SetFrameHook([this, at](int frame) {
            seen[frame] = Seen{CurrentStage(), timeGetTime(), g.roundNumber, g.lives, g.score, g.bombsLeft,
                               g.dyingTicks, g.heroActive, g.heroJumping, g.scoreMultiplier, g.bonusMeter,
                               g.fireBombsCollected, g.fireBombsInRow, g.litBombId, g.heroX, g.heroY,
                               g.speedPxPerSecond};
            if (auto it = at.find(frame); it != at.end()) it->second();
        });
        headless::EndAfterFrame(last);
        return headless::RunProgram(ProgramStart);
    }

    std::map<int, Seen> seen;
    TestFolder folder_;
};

TEST_F(FlowTest, ReturnStartsAGameAndEscReturnsToTheTitle) {
    headless::ScriptKey(scan::Escape, 12, 13);  // released in round pass 13
    headless::ScriptKey(scan::Escape, 20, 21);  // released on the title: the program ends
    EXPECT_EQ(Play(100), 0);
    EXPECT_EQ(headless::FrameCount(), 21);  // the title pass that saw Esc is not shown

    EXPECT_EQ(seen[5].stage, Stage::Title);  // the pass that chose the game is still shown
    for (int frame = kFirstRoundFrame; frame <= 13; ++frame) EXPECT_EQ(seen[frame].stage, Stage::RoundLoop) << frame;
    EXPECT_EQ(seen[kFirstRoundFrame].roundNumber, 1);
    EXPECT_EQ(seen[kFirstRoundFrame].lives, 3);
    EXPECT_EQ(seen[kFirstRoundFrame].bombsLeft, 24);
    EXPECT_EQ(seen[kFirstRoundFrame].heroX, 288.0f);  // start cell 9,6
    EXPECT_EQ(seen[kFirstRoundFrame].heroY, 192.0f);
    EXPECT_EQ(seen[kFirstRoundFrame].speed, 150.0f);
    EXPECT_EQ(seen[14].stage, Stage::Title);
    EXPECT_EQ(seen[14].speed, -150.0f);
}

TEST_F(FlowTest, TheTitleAndTheRoundPlayTheirMusic) {
    auto audible = [] {
        for (std::int16_t sample : headless::RenderAudio(4096)) {
            if (sample != 0) return true;
        }
        return false;
    };
    bool titleHeard = false, roundHeard = false;
    int roundChoice = -1;
    EXPECT_EQ(Play(12, {{3, [&] { titleHeard = audible(); }}, {12, [&] {
                            roundHeard = audible();
                            roundChoice = g.musicChoice;
                        }}}),
              0);
    EXPECT_TRUE(titleHeard);
    EXPECT_TRUE(roundHeard) << "music choice " << roundChoice;
    EXPECT_NE(g.musicBlob, nullptr);
}

TEST_F(FlowTest, F12InARoundSavesTheFrameThatIsShown) {
    headless::ScriptKey(scan::F12, 199, 200);  // released in round pass 200, shown as frame 201
    std::vector<std::uint16_t> shown;
    EXPECT_EQ(Play(201, {{201, [&] { shown.assign(headless::LastPresentedFrame(), headless::LastPresentedFrame() + 800 * 600); }}}), 0);
    EXPECT_EQ(ScreenshotName(), "Screenshot 0.png");
    std::ifstream in("Screenshot 0.png", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    plat::Image saved;
    ASSERT_TRUE(plat::DecodePng(file.data(), file.size(), saved));
    ASSERT_EQ(saved.width, 800);
    ASSERT_EQ(saved.height, 600);
    EXPECT_TRUE(saved.pixels == shown);
    EXPECT_NE(shown[300 * 800 + 300], shown[10 * 800 + 700]);  // a round, not one flat colour
}

TEST_F(FlowTest, TheLastBombEndsTheRoundAndTheNextRoundLoads) {
    constexpr int kTaken = 20;
    const int code = Play(kTaken + 2, {{kTaken, [] {
                                           LastBombUnderHero();
                                           g.heroJumping = 1;  // taken in mid-jump
                                       }}});
    EXPECT_EQ(code, 0);
    const Seen& next = seen[kTaken + 1];
    EXPECT_EQ(next.stage, Stage::RoundLoop);
    EXPECT_EQ(next.roundNumber, 2);
    EXPECT_EQ(next.bombsLeft, 24);          // map 2 read
    EXPECT_EQ(next.score, 200);             // the last bomb is scored like any other
    EXPECT_EQ(next.fireBombsCollected, 0);
    EXPECT_EQ(next.scoreMultiplier, 1);
    EXPECT_EQ(next.heroJumping, 0);
    EXPECT_EQ(next.heroX, 288.0f);
    EXPECT_EQ(next.heroY, 192.0f);
    // The pass that took the bomb was not shown; it held the game for a second first.
    EXPECT_EQ(next.clock - seen[kTaken].clock, 17u + 1000u);
}

TEST_F(FlowTest, ClearingRoundFiveEndsTheGame) {
    constexpr int kTaken = 20;
    // The score qualifies: the name entry (shown from frame 21, left with Esc in frame 23), the
    // score view (left with Esc in frame 26), then the title.
    headless::ScriptKey(scan::Escape, kTaken + 1, kTaken + 2);
    headless::ScriptKey(scan::Escape, kTaken + 4, kTaken + 5);
    EXPECT_EQ(Play(kTaken + 7, {{kTaken, [] {
                                     g.roundNumber = 5;
                                     g.score = 1234;
                                     LastBombUnderHero();
                                 }}}),
              0);
    EXPECT_EQ(seen[kTaken + 1].stage, Stage::NameEntry);
    EXPECT_EQ(seen[kTaken + 1].roundNumber, 6);
    EXPECT_EQ(seen[kTaken + 1].bombsLeft, 24);  // map 5 was read again before the game ended
    EXPECT_EQ(seen[kTaken + 1].lives, 3);
    EXPECT_EQ(seen[kTaken + 7].stage, Stage::Title);
    EXPECT_EQ(seen[kTaken + 7].speed, -150.0f);
}

TEST_F(FlowTest, ALostLifeRestartsTheRoundKeepingWhatItShould) {
    constexpr int kDown = 30;
    int takenColumn = 0, takenRow = 0;
    const int code = Play(kDown + 2, {{kDown, [&] {
                                           // A bomb taken earlier, the meter and multiplier raised,
                                           // a fire bomb lit, and the dizzy spell at its end.
                                           const std::string bomb = FindTile(17);
                                           takenColumn = ReadColumnField(bomb);
                                           takenRow = ReadRowField(bomb);
                                           SetTile(static_cast<float>(takenColumn), static_cast<float>(takenRow), 0);
                                           g.bombsLeft = 23;
                                           g.scoreMultiplier = 3;
                                           g.bonusMeter = 5;
                                           g.fireBombsCollected = 7;
                                           g.fireBombsInRow = 4;
                                           g.litBombId = 20;
                                           g.dyingTicks = 20;
                                       }}});
    EXPECT_EQ(code, 0);
    const Seen& next = seen[kDown + 1];
    EXPECT_EQ(next.stage, Stage::RoundLoop);
    EXPECT_EQ(next.lives, 2);
    EXPECT_EQ(next.dyingTicks, 0);  // the pass that lost the life was not shown
    EXPECT_EQ(next.heroActive, 0);
    EXPECT_EQ(next.heroX, 288.0f);
    EXPECT_EQ(next.roundNumber, 1);
    EXPECT_EQ(next.bombsLeft, 23);
    EXPECT_EQ(tileMap.mapCells.At(takenColumn, takenRow), 0);  // the bombs taken stay taken
    EXPECT_EQ(next.scoreMultiplier, 3);
    EXPECT_EQ(next.bonusMeter, 5);
    EXPECT_EQ(next.fireBombsCollected, 0);
    EXPECT_EQ(next.fireBombsInRow, 0);
    EXPECT_EQ(next.litBombId, -1);
}

TEST_F(FlowTest, TheLastLifeShowsOneRoundPassThenTheGameEnds) {
    constexpr int kDown = 30;
    EXPECT_EQ(Play(kDown + 3, {{kDown, [] {
                                    g.lives = 1;
                                    g.dyingTicks = 20;
                                }}}),
              0);
    EXPECT_EQ(seen[kDown + 1].stage, Stage::RoundLoop);
    EXPECT_EQ(seen[kDown + 1].lives, 0);
    EXPECT_EQ(seen[kDown + 1].heroActive, 0);
    EXPECT_EQ(seen[kDown + 2].stage, Stage::Title);
}

// The decisions of the game's end, taken stage by stage.
TEST(FlowStages, TheGameEndsWithTheNameEntryOnlyAboveTheLastEntry) {
    g = GameGlobals{};
    ResetFlowState();
    hs.hsScores[100] = 500;
    struct Case { int score; Stage next; };
    for (const Case& c : {Case{500, Stage::TitleRestart}, Case{501, Stage::NameEntry}, Case{-1, Stage::TitleRestart}}) {
        SCOPED_TRACE(c.score);
        g.score = c.score;
        g.leaveLoop = 1;
        EXPECT_EQ(GameEnd(), c.next);
        EXPECT_EQ(g.leaveLoop, 0);
        g.roundNumber = 6;  // all rounds cleared: RoundStart makes the same test at once
        EXPECT_EQ(RoundStart(), c.next);
    }
}

TEST(FlowStages, TheMusicChoiceSelectsTheRoundModule) {
    struct Case { int choice; MusicBlock block; };
    const Case cases[] = {{0, MusicBlock::RoundMusicA},  {10, MusicBlock::RoundMusicA}, {11, MusicBlock::RoundMusicB},
                          {19, MusicBlock::RoundMusicB}, {20, MusicBlock::RoundMusicC}, {30, MusicBlock::RoundMusicC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        g.musicChoice = c.choice;
        SelectRoundMusicBlob();
        EXPECT_EQ(g.musicBlob, GetMusicBlock(c.block).data);
        EXPECT_EQ(g.musicBlobSize, GetMusicBlock(c.block).size);
    }
}

TEST(FlowStages, ClearRoundAwardsTheFireBombBonusOnlyForTwentyToTwentyFour) {
    headless::Reset();
    PlatformStart();
    struct Case { int fireBombs; int award; };
    const Case cases[] = {{19, 0}, {20, 5000}, {21, 10000}, {22, 20000}, {23, 30000}, {24, 50000}, {25, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fireBombs);
        ReleaseGameData();
        g = GameGlobals{};
        InitGameData();  // the stars and fonts of the bonus screen
        ResetFlowState();
        g.roundNumber = 2;
        g.score = 1000;
        g.fireBombsCollected = c.fireBombs;
        // The bonus screen, when it comes, is left with Space in its second pass.
        headless::ScriptKey(scan::Space, headless::FrameCount(), headless::FrameCount() + 1);
        const std::uint32_t before = timeGetTime();
        const int framesBefore = headless::FrameCount();
        ClearRound();
        EXPECT_EQ(headless::FrameCount() - framesBefore, c.award != 0 ? 2 : 0);
        EXPECT_EQ(timeGetTime() - before, 1000u + 10u * static_cast<unsigned>(headless::FrameCount() - framesBefore));
        EXPECT_EQ(g.roundNumber, 3);
        EXPECT_EQ(g.bonusAward, c.award);
        EXPECT_EQ(g.score, 1000 + c.award);  // not multiplied
        ASSERT_TRUE(JumpPending());
        EXPECT_EQ(TakeJump(), Stage::RoundLoad);
    }
    PlatformEnd();
}

}  // namespace
