// The high-score screens played through the real flow in the headless backend: a qualifying game
// through the name entry to the saved file, the score view and the title; Esc skipping the name;
// the fire-bomb bonus screen after a cleared round; the title menu's score view.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "flow_script.h"
#include "test_folder.h"
#include "assets/catalogue.h"
#include "game/bonus_screen.h"
#include "game/flow.h"
#include "game/name_entry.h"
#include "game/score_view.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/title.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sprites.h"
#include "platform/system.h"
#include "scores/entry_line.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "scores/table.h"
#include "tilemap/tilemap.h"

namespace fs = std::filesystem;

namespace {

// Return released in title pass 4 starts the game; its first round pass is shown as frame 6.
constexpr int kFirstRoundFrame = 6;

enum class Screen { Other, NameEntry, ScoreView, Bonus };

struct Seen {
    Stage stage;
    Screen screen;
    int score, roundNumber, lives, fireBombsCollected, bonusAward, menuItem, viewState;
    float stepPerFrame, tableScrollY;
    std::string entryLine;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetMsPerFrame(17);
        folder_.Enter("high_scores");
        headless::ScriptKey(scan::Escape, 1, 2);  // skips the title's intro to its menu
    }
    void TearDown() override { folder_.Leave(); }

    static void StartGame() { headless::ScriptKey(scan::Return, 3, 4); }

    static Screen ScreenNow() {
        if (GetSpriteWidth(pic::kBonusScreenPicture) > 0) return Screen::Bonus;
        if (GetSpriteWidth(pic::kScoreCanvas) > 0) return Screen::ScoreView;
        if (GetSpriteWidth(pic::kEntryHero) > 0) return Screen::NameEntry;
        return Screen::Other;
    }

    int Play(int last, std::map<int, std::function<void()>> at = {}) {
        headless::SetFrameHook([this, at](int frame) {
            seen[frame] = Seen{CurrentStage(), ScreenNow(), g.score, g.roundNumber, g.lives, g.fireBombsCollected,
                               g.bonusAward, CurrentTitleValues().menuItem, CurrentScoreViewValues().viewState,
                               g.stepPerFrame, CurrentScoreViewValues().tableScrollY, entryLineState.entryLine};
            if (auto it = at.find(frame); it != at.end()) it->second();
        });
        headless::EndAfterFrame(last);
        return headless::RunProgram(ProgramStart);
    }

    std::map<int, Seen> seen;
    TestFolder folder_;
};

TEST_F(HighScoresTest, AQualifyingGameIsNamedSavedShownAndTheTitleFollows) {
    StartGame();
    constexpr int kDown = 20;
    constexpr int kEntry = kDown + 2;  // the name entry's first frame
    // Typed in the name entry: Shift+A, n, n, then Return.
    headless::ScriptKey(scan::LeftShift, kEntry + 1, kEntry + 2);
    headless::ScriptKey(scan::A, kEntry + 1, kEntry + 2);
    headless::ScriptKey(scan::N, kEntry + 3, kEntry + 4);
    headless::ScriptKey(scan::N, kEntry + 5, kEntry + 6);
    headless::ScriptKey(scan::Return, kEntry + 7, kEntry + 8);  // taken in the pass shown as kEntry + 8
    constexpr int kView = kEntry + 9;                            // the score view's first frame
    ReleaseIn(scan::Escape, kView + 5);                          // its last frame is kView + 6
    const int code = Play(kView + 8, {{kDown, [] { LoseTheLastLife(4321); }}});
    EXPECT_EQ(code, 0);

    EXPECT_EQ(seen[kDown + 1].lives, 0);
    EXPECT_EQ(seen[kDown + 1].screen, Screen::Other);
    for (int f = kEntry; f < kView; ++f) {
        EXPECT_EQ(seen[f].stage, Stage::NameEntry) << f;
        EXPECT_EQ(seen[f].screen, Screen::NameEntry) << f;
    }
    EXPECT_EQ(seen[kEntry + 6].entryLine, "Ann");
    EXPECT_EQ(seen[kView - 1].entryLine, "");  // Enter emptied the line in the frame it was taken
    EXPECT_EQ(HighScorePosition(), 58);        // slot 57: below the default entry of 4400
    EXPECT_EQ(g.gameOverSeen, 1);

    for (int f = kView; f <= kView + 6; ++f) EXPECT_EQ(seen[f].screen, Screen::ScoreView) << f;
    EXPECT_EQ(seen[kView + 7].stage, Stage::Title);
    EXPECT_EQ(seen[kView + 7].screen, Screen::Other);

    // The table in memory and in the file.
    EXPECT_EQ(hs.hsNames[57], "Ann");
    EXPECT_EQ(hs.hsScores[57], 4321);
    EXPECT_EQ(hs.hsRounds[57], 1);
    EXPECT_EQ(hs.hsScores[56], 4400);
    EXPECT_EQ(hs.hsScores[58], 4300);
    EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(hs));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // nothing left beside it
}

TEST_F(HighScoresTest, EscSkipsTheNameButTheTableIsSavedAndTheTypedLineKept) {
    StartGame();
    constexpr int kDown = 20;
    constexpr int kEntry = kDown + 2;
    headless::ScriptKey(scan::B, kEntry + 1, kEntry + 2);
    ReleaseIn(scan::Escape, kEntry + 4);
    constexpr int kView = kEntry + 6;
    ReleaseIn(scan::Escape, kView + 2);
    EXPECT_EQ(Play(kView + 4, {{kDown, [] { LoseTheLastLife(50); }}}), 0);
    EXPECT_EQ(seen[kEntry + 5].screen, Screen::NameEntry);  // the pass that saw Esc is shown
    EXPECT_EQ(seen[kView].screen, Screen::ScoreView);
    EXPECT_EQ(seen[kView + 3].screen, Screen::ScoreView);
    EXPECT_EQ(seen[kView + 4].stage, Stage::Title);
    EXPECT_EQ(seen[kView + 4].screen, Screen::Other);
    EXPECT_EQ(HighScorePosition(), 101);
    EXPECT_EQ(entryLineState.entryLine, "b");  // waits for the next name entry of the run

    // Nothing was inserted, and the default table was written all the same.
    const std::string played = ScoreFileBytes(hs);
    ResetScoresState();
    ResetHighScores();
    EXPECT_EQ(played, ScoreFileBytes(hs));
    EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(hs));
}

TEST_F(HighScoresTest, AFireButtonHeldIntoTheNameEntrySkipsItOnlyWhenPressedAgain) {
    headless::SetJoystickAttached(true);
    StartGame();
    constexpr int kDown = 20;
    constexpr int kEntry = kDown + 2;
    headless::ScriptKey(scan::C, kEntry, kEntry + 1);
    headless::ScriptJoystick(kDown - 3, kEntry + 2, 0, 0, 1);  // held from the round into the screen
    headless::ScriptJoystick(kEntry + 4, kEntry + 5, 0, 0, 1);  // a fresh press in the pass shown as kEntry + 5
    EXPECT_EQ(Play(kEntry + 7, {{kDown, [] { LoseTheLastLife(7000); }}}), 0);
    for (int f = kEntry; f <= kEntry + 5; ++f) EXPECT_EQ(seen[f].screen, Screen::NameEntry) << f;
    EXPECT_EQ(seen[kEntry + 6].screen, Screen::ScoreView);
    EXPECT_EQ(hs.hsScores[30], 7000);  // the default entry: no insert
    EXPECT_EQ(hs.hsNames[31], "Fuselark");
    EXPECT_TRUE(fs::is_regular_file("hscr.dat"));
}

TEST_F(HighScoresTest, AFileFromAnEarlierRunIsLoadedAndDecidesWhoQualifies) {
    // Entry 100 at 5000: a score of 5000 does not reach the name entry, 5001 would.
    ResetHighScores();
    for (int i = 0; i <= 100; ++i) hs.hsScores[i] = 100000 - 950 * i;
    ASSERT_EQ(hs.hsScores[100], 5000);
    {
        std::ofstream out("hscr.dat", std::ios::binary);
        out << ScoreFileBytes(hs);
    }
    StartGame();
    EXPECT_EQ(Play(24, {{20, [] { LoseTheLastLife(5000); }}}), 0);
    EXPECT_EQ(hs.hsScores[100], 5000);
    EXPECT_EQ(seen[22].stage, Stage::Title);
}

TEST_F(HighScoresTest, TheBonusScreenShowsTheCountAndAddsItsAwardWhenLeft) {
    StartGame();
    constexpr int kTaken = 20;
    constexpr int kBonus = kTaken + 1;  // the bonus screen's first frame
    headless::ScriptKey(scan::F12, kBonus, kBonus + 1);  // pressed and released on this screen
    ReleaseIn(scan::Space, kBonus + 4);
    EXPECT_EQ(Play(kBonus + 8, {{kTaken,
                                 [] {
                                     g.score = 1000;
                                     g.scoreMultiplier = 3;
                                     g.fireBombsCollected = 22;  // the last bomb makes 23 when lit
                                     g.litBombStarted = 1;
                                     g.litBombId = 17;
                                     LastBombUnderHero(17);
                                 }}}),
              0);
    for (int f = kBonus; f <= kBonus + 5; ++f) EXPECT_EQ(seen[f].screen, Screen::Bonus) << f;
    const Seen& bonus = seen[kBonus];
    EXPECT_EQ(bonus.fireBombsCollected, 23);
    EXPECT_EQ(bonus.bonusAward, 30000);
    EXPECT_EQ(bonus.score, 1000 + 3 * 200);          // the last bomb, a fire bomb, multiplied
    EXPECT_EQ(seen[kBonus + 5].score, bonus.score);  // added only when the screen ends
    EXPECT_EQ(seen[kBonus + 6].screen, Screen::Other);
    EXPECT_EQ(seen[kBonus + 6].roundNumber, 2);
    EXPECT_EQ(seen[kBonus + 6].score, bonus.score + bonus.bonusAward);  // not multiplied
    EXPECT_EQ(CurrentBonusValues().bonusPulse, 60);  // six passes from black
    EXPECT_FALSE(fs::exists("Screenshot 0.png"));    // no screenshot on this screen, then or later
}

TEST_F(HighScoresTest, TheBonusScreenWaitsForAFreshPressOfAButtonHeldIntoIt) {
    headless::SetJoystickAttached(true);
    StartGame();
    constexpr int kTaken = 20;
    constexpr int kBonus = kTaken + 1;
    headless::ScriptJoystick(kTaken - 2, kBonus + 3, 0, 0, 1);  // held from the round into the screen
    headless::ScriptJoystick(kBonus + 5, kBonus + 7, 0, 0, 1);  // pressed again
    EXPECT_EQ(Play(kBonus + 8, {{kTaken, [] {
                                     g.fireBombsCollected = 20;
                                     LastBombUnderHero(17);
                                 }}}),
              0);
    for (int f = kBonus; f <= kBonus + 6; ++f) EXPECT_EQ(seen[f].screen, Screen::Bonus) << f;
    EXPECT_EQ(seen[kBonus + 7].screen, Screen::Other);
    EXPECT_EQ(seen[kBonus + 7].roundNumber, 2);
}

TEST_F(HighScoresTest, TheMenuOpensTheViewWhichReturnsToTheMenuUntilAGameOverHasBeenSeen) {
    // From frame 70 on, a measuring second has closed, so only a restarted title has its step of -2.
    constexpr int b = 70;
    ReleaseIn(scan::Down, b + 4);     // item 1
    ReleaseIn(scan::Return, b + 6);   // the view opens in that pass and shows frames b + 7 to b + 10
    ReleaseIn(scan::Escape, b + 9);
    // Once a name entry has run, the view restarts the title instead; twice, nothing stays pending.
    ReleaseIn(scan::Return, b + 13);  // frames b + 14 to b + 16
    ReleaseIn(scan::Escape, b + 15);
    ReleaseIn(scan::Return, b + 19);  // frames b + 20 to b + 22
    ReleaseIn(scan::Escape, b + 21);
    EXPECT_EQ(Play(b + 24, {{b + 12, [] { g.gameOverSeen = 1; }}}), 0);
    for (int f = b + 7; f <= b + 10; ++f) EXPECT_EQ(seen[f].screen, Screen::ScoreView) << f;
    EXPECT_EQ(seen[b + 11].screen, Screen::Other);  // the menu's pass goes on and is shown
    EXPECT_EQ(seen[b + 11].stage, Stage::Title);
    EXPECT_EQ(seen[b + 11].menuItem, 1);
    EXPECT_NE(seen[b + 11].stepPerFrame, -2.0f);  // not restarted
    for (int f = b + 14; f <= b + 16; ++f) EXPECT_EQ(seen[f].screen, Screen::ScoreView) << f;
    EXPECT_EQ(seen[b + 17].stage, Stage::Title);
    EXPECT_EQ(seen[b + 17].stepPerFrame, -2.0f);  // the title restarted
    for (int f = b + 20; f <= b + 22; ++f) EXPECT_EQ(seen[f].screen, Screen::ScoreView) << f;
    EXPECT_EQ(seen[b + 23].stage, Stage::Title);
    EXPECT_EQ(seen[b + 23].stepPerFrame, -2.0f);
    EXPECT_FALSE(JumpPending());
}

TEST_F(HighScoresTest, LeftAloneTheViewScrollsDownAndUpOnceAndEnds) {
    headless::SetMsPerFrame(100);  // ten passes a second
    ReleaseIn(scan::Down, 4);
    ReleaseIn(scan::Return, 6);
    int bottom = 0, backAtTop = 0, ended = 0;
    EXPECT_EQ(Play(1400), 0);
    for (const auto& [frame, s] : seen) {
        if (frame <= 6) continue;
        if (bottom == 0 && s.viewState == 2) bottom = frame;
        if (bottom != 0 && backAtTop == 0 && s.viewState == 0) backAtTop = frame;
        if (ended == 0 && frame > 7 && s.screen == Screen::Other) ended = frame;
    }
    // Ten passes a second count as 9 between two closes, so the step is 150 / 9 / 5 px a pass: 5
    // counted seconds waiting, 459 passes down, 5 seconds, 459 passes up, 5 seconds.
    EXPECT_NEAR(bottom - 7, 50 + 459, 12);
    EXPECT_NEAR(backAtTop - bottom, 50 + 459, 12);
    EXPECT_NEAR(ended - backAtTop, 50, 12);
    EXPECT_EQ(seen[bottom].tableScrollY, 1530.0f);
    EXPECT_EQ(seen[ended].stage, Stage::Title);
}

}  // namespace
