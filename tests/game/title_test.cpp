// The title screen played in the headless backend through the real start-up: the intro's two states
// and their time, the skip, the menu's keys and stick, the choice of an item, the pulse of the
// selected item and a second showing after a game. What the intro and the menu look like is held by
// the golden frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flow_script.h"
#include "test_folder.h"
#include "assets/sound_numbers.h"
#include "game/flow.h"
#include "game/screenshot.h"
#include "game/startup.h"
#include "game/state.h"
#include "game/title.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// What a title pass left, taken right after its flip.
struct Seen {
    Stage stage = Stage::TitleRestart;
    std::uint32_t clock = 0;
    int titleState = -1, secondsTicker = 0, titleBgAlpha = 0, titleDecoAlpha = 0;
    float titleDecoY1 = 0.0f, titleZoom = 0.0f;
    int titleRotation = 0, menuItem = 0, menuPulse = 0, menuAlpha[4] = {};
    bool stepSound = false;  // sound 4 started in this pass
};

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetMsPerFrame(100);  // ten passes a second keeps the intro's 19 seconds short
        folder_.Enter("title");
    }
    void TearDown() override { folder_.Leave(); }

    // Title pass p (counted from 1 in the run) is shown as frame p + 1, after start-up's black frame.
    const Seen& Pass(int p) { return seen[p + 1]; }

    // The menu from pass 2 on: Esc released in the intro's second pass.
    static void SkipIntro() { ReleaseIn(scan::Escape, 2); }

    // Runs the program up to the flip of title pass `last` (or its own end) and returns its exit
    // code; `each` runs after every flip with the title pass just shown (0 for start-up's frame).
    int Play(int last, const std::function<void(int pass)>& each = {}) {
        headless::SetFrameHook([this, each](int frame) {
            Seen s;
            s.stage = CurrentStage();
            s.clock = timeGetTime();
            s.titleState = g.titleState;
            s.secondsTicker = g.secondsTicker;
            s.titleBgAlpha = g.titleBgAlpha;
            s.titleDecoAlpha = g.titleDecoAlpha;
            s.titleDecoY1 = g.titleDecoY1;
            const TitleValues& t = CurrentTitleValues();
            s.titleZoom = t.titleZoom;
            s.titleRotation = t.titleRotation;
            s.menuItem = t.menuItem;
            s.menuPulse = t.menuPulse;
            for (int i = 0; i < 4; ++i) s.menuAlpha[i] = g.menuAlpha[i];
            if (listenForSound_) {
                // With the music stopped, anything the mixer plays is a sound started in this pass.
                StopModulePlayback();
                for (std::int16_t v : headless::RenderAudio(2048)) s.stepSound = s.stepSound || v != 0;
                StopSoundEffect(kSoundFireBomb);
            }
            seen[frame] = s;
            if (each) each(frame - 1);
        });
        headless::EndAfterFrame(last + 1);
        return headless::RunProgram(ProgramStart);
    }

    std::map<int, Seen> seen;
    bool listenForSound_ = false;
    TestFolder folder_;
};

TEST_F(TitleTest, TheFirstShowingFadesInForSevenCountedSecondsAndZoomsInForTwelve) {
    EXPECT_EQ(Play(192), 0);
    // The first pass closes a measuring second at once, so the fade-in waits seven more.
    EXPECT_EQ(Pass(1).secondsTicker, 1);
    for (int p = 1; p <= 70; ++p) ASSERT_EQ(Pass(p).titleState, 0) << p;
    for (int p = 71; p <= 190; ++p) ASSERT_EQ(Pass(p).titleState, 1) << p;
    EXPECT_EQ(Pass(191).titleState, 2);
    EXPECT_EQ(Pass(71).clock - Pass(1).clock, 7000u);
    EXPECT_EQ(Pass(191).clock - Pass(71).clock, 12000u);
    EXPECT_EQ(Pass(191).secondsTicker, 0);
    for (int p = 1; p <= 192; ++p) ASSERT_EQ(Pass(p).stage, Stage::Title) << p;

    // The fade: the words reach full alpha in 64 passes, the backdrop only by one a pass, and at
    // ten passes a second it keeps the alpha it reached through the zoom-in.
    EXPECT_EQ(Pass(10).titleBgAlpha, 10);
    EXPECT_EQ(Pass(10).titleDecoAlpha, 40);
    EXPECT_EQ(Pass(64).titleDecoAlpha, 255);
    EXPECT_EQ(Pass(70).titleBgAlpha, 70);
    EXPECT_EQ(Pass(190).titleBgAlpha, 71);  // the pass that starts the zoom-in still fades

    // The zoom: 2 in its first pass, one more each pass; the words rise with it.
    EXPECT_EQ(Pass(70).titleZoom, 1.0f);
    EXPECT_EQ(Pass(71).titleZoom, 2.0f);
    EXPECT_EQ(Pass(190).titleZoom, 121.0f);
    EXPECT_FLOAT_EQ(Pass(190).titleDecoY1, 40.0f - 121.0f * 0.4f);

    // The backdrop turns a degree a pass in the intro and two in the menu.
    EXPECT_EQ(Pass(1).titleRotation, 1);
    EXPECT_EQ(Pass(190).titleRotation, 190);
    EXPECT_EQ(Pass(191).titleRotation, 193);  // the pass that opens the menu draws both
}

// A system that has been up for more than 24.9 days reads its millisecond clock above 2^31: the intro
// keeps its seven counted seconds there too.
TEST_F(TitleTest, TheIntroKeepsItsTimeWhateverTheSystemClockReads) {
    for (const std::uint32_t start : {0x7FFFFC00u, 0x90000000u, 0xFFFFFC00u}) {
        SCOPED_TRACE(start);
        headless::Reset();
        headless::SetMsPerFrame(100);
        headless::SetClock(start);
        seen.clear();
        EXPECT_EQ(Play(72), 0);
        EXPECT_EQ(Pass(1).secondsTicker, 1);
        EXPECT_EQ(Pass(70).titleState, 0);
        EXPECT_EQ(Pass(71).titleState, 1);
    }
}

TEST_F(TitleTest, TheZoomStopsAtTheFullPictureAndTheRotationWraps) {
    // The zoom-in held open by keeping its seconds at 0.
    EXPECT_EQ(Play(401, [](int pass) {
                  if (pass == 2) g.secondsTicker = 7;  // the fade-in ends at the next closed second
                  if (g.titleState == 1 && pass < 395) g.secondsTicker = 0;
                  if (pass == 395) g.secondsTicker = 11;  // the zoom-in ends at the next closed second
              }),
              0);
    int first = 0;
    for (int p = 1; p <= 400 && first == 0; ++p) first = Pass(p).titleState == 1 ? p : 0;
    ASSERT_EQ(first, 11);
    EXPECT_EQ(Pass(first + 253).titleZoom, 255.0f);
    EXPECT_EQ(Pass(first + 254).titleZoom, 256.0f);  // after 255 passes of the zoom-in
    EXPECT_EQ(Pass(first + 300).titleZoom, 256.0f);
    EXPECT_FLOAT_EQ(Pass(first + 300).titleDecoY1, -62.4f);
    EXPECT_EQ(Pass(359).titleRotation, 359);
    EXPECT_EQ(Pass(360).titleRotation, 0);
    EXPECT_EQ(Pass(400).titleState, 1);
    EXPECT_EQ(Pass(401).titleState, 2);
}

TEST_F(TitleTest, EscSkipsTheIntroToTheMenuAndOnlyASecondEscEndsTheProgram) {
    struct Case {
        const char* name;
        int skipPass;
    };
    for (const Case& c : {Case{"fade-in", 5}, Case{"zoom-in", 75}}) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        headless::SetMsPerFrame(100);
        seen.clear();
        ReleaseIn(scan::Escape, c.skipPass);
        ReleaseIn(scan::Escape, c.skipPass + 5);
        EXPECT_EQ(Play(c.skipPass + 50), 0);
        EXPECT_EQ(Pass(c.skipPass - 1).titleState, c.skipPass > 70 ? 1 : 0);
        EXPECT_EQ(Pass(c.skipPass).titleState, 2);
        EXPECT_EQ(Pass(c.skipPass).secondsTicker, 0);
        EXPECT_EQ(Pass(c.skipPass).menuAlpha[0], 5);  // the menu was drawn in the same pass
        // The pass that sees the second release ends the program before its flip.
        EXPECT_EQ(headless::FrameCount(), c.skipPass + 5);
        EXPECT_EQ(Pass(c.skipPass + 4).stage, Stage::Title);
    }
}

TEST_F(TitleTest, KeysHeldOrReleasedDuringTheIntroAreNotSeenByTheMenu) {
    // Down and Return released in the fade-in; Down held across the skip and let go in the menu.
    ReleaseIn(scan::Down, 3);
    ReleaseIn(scan::Return, 4);
    ReleaseIn(scan::Escape, 6);
    headless::ScriptKey(scan::Down, 5, 8);
    EXPECT_EQ(Play(12), 0);
    EXPECT_EQ(Pass(6).titleState, 2);
    EXPECT_EQ(Pass(7).menuItem, 0);
    EXPECT_EQ(Pass(8).menuItem, 1);
    EXPECT_EQ(Pass(12).stage, Stage::Title);
}

TEST_F(TitleTest, UpAndDownMoveOnReleaseWithTheStepSoundAndStopAtTheEnds) {
    listenForSound_ = true;
    SkipIntro();
    headless::ScriptKey(scan::Down, 5, 10);  // held for five passes, acts when let go in pass 10
    ReleaseIn(scan::Down, 12);
    ReleaseIn(scan::Down, 14);
    ReleaseIn(scan::Down, 16);  // already on the last item
    ReleaseIn(scan::Up, 18);
    ReleaseIn(scan::Down, 18);  // both in one pass: Up first, then Down
    ReleaseIn(scan::Up, 20);
    ReleaseIn(scan::Up, 22);
    ReleaseIn(scan::Up, 24);
    ReleaseIn(scan::Up, 26);  // already on the first item
    EXPECT_EQ(Play(28), 0);

    struct Step { int pass, item; };
    for (const Step& s : {Step{10, 1}, Step{12, 2}, Step{14, 3}, Step{16, 3}, Step{18, 3}, Step{20, 2},
                          Step{22, 1}, Step{24, 0}, Step{26, 0}}) {
        SCOPED_TRACE(s.pass);
        EXPECT_EQ(Pass(s.pass - 1).stepSound, false);
        EXPECT_EQ(Pass(s.pass).stepSound, true);
        EXPECT_EQ(Pass(s.pass).menuItem, s.item);
    }
    for (int p = 5; p <= 9; ++p) EXPECT_EQ(Pass(p).menuItem, 0) << p;  // held: nothing yet
    EXPECT_EQ(Pass(27).stepSound, false);
}

TEST_F(TitleTest, TheStickStepsOncePerPushAndItsButtonChoosesWithoutRepeating) {
    headless::SetJoystickAttached(true);
    ReleaseIn(scan::Escape, 2);
    headless::ScriptJoystick(5, 12, 0, 1000, 0);    // held down: one step
    headless::ScriptJoystick(12, 13, 0, 300, 0);    // inside the dead zone: centred
    headless::ScriptJoystick(13, 15, 0, 900, 0);    // the next step
    headless::ScriptJoystick(15, 18, 0, -1000, 0);  // straight from down to up: no step
    headless::ScriptJoystick(19, 21, 0, -1000, 0);  // up after the centre: a step
    // The button on item 1 in pass 22 opens the score view, which shows frames 23 to 26 and is left
    // with Esc; pass 22 then ends with frame 27, and the next title pass is shown as frame 28.
    headless::ScriptJoystick(22, 24, 0, 0, 1);
    ReleaseIn(scan::Escape, 25);
    headless::ScriptJoystick(28, 30, 0, -1000, 0);  // back to item 0
    headless::ScriptJoystick(32, 40, 0, 0, 1);      // the button: a game starts after this pass
    EXPECT_EQ(Play(33), 0);
    EXPECT_EQ(g.joystickOn, 1);
    struct Step { int pass, item; };
    for (const Step& s : {Step{4, 0}, Step{5, 1}, Step{11, 1}, Step{12, 1}, Step{13, 2}, Step{17, 2}, Step{18, 2},
                          Step{19, 1}, Step{27, 1}, Step{28, 0}}) {
        EXPECT_EQ(Pass(s.pass).menuItem, s.item) << s.pass;
    }
    for (int p = 22; p <= 32; ++p) EXPECT_EQ(Pass(p).stage, Stage::Title) << p;  // the choosing pass is shown
    EXPECT_EQ(Pass(33).stage, Stage::RoundLoop);
}

TEST_F(TitleTest, AStickButtonPressThatSkipsTheIntroDoesNotAlsoStartAGame) {
    headless::SetJoystickAttached(true);
    headless::ScriptJoystick(3, 10, 0, 0, 1);   // pressed in the fade-in and held
    headless::ScriptJoystick(12, 13, 0, 0, 1);  // a fresh press in the menu
    EXPECT_EQ(Play(16), 0);
    EXPECT_EQ(Pass(3).titleState, 2);
    for (int p = 3; p <= 12; ++p) EXPECT_EQ(Pass(p).stage, Stage::Title) << p;
    EXPECT_EQ(Pass(13).stage, Stage::RoundLoop);
}

TEST_F(TitleTest, TheMenuItemsDoWhatTheySay) {
    struct Case {
        const char* name;
        std::vector<int> downs;  // passes releasing Down before the choice
        std::vector<int> keys;   // released together in pass 12
        bool programEnds;        // in pass 12, before its flip
        bool gameStarts;         // after pass 12's flip
    };
    const Case cases[] = {
        {"Start Game", {}, {scan::Return}, false, true},
        {"HighScores opens the score view", {6}, {scan::Return}, false, false},
        {"About", {6, 8}, {scan::Return}, false, false},
        {"Exit Game", {6, 8, 10}, {scan::Return}, true, false},
        {"Esc", {6}, {scan::Escape}, true, false},
        {"Esc and Return together on Start Game", {}, {scan::Escape, scan::Return}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        headless::SetMsPerFrame(100);
        seen.clear();
        SkipIntro();
        for (int p : c.downs) ReleaseIn(scan::Down, p);
        for (int key : c.keys) ReleaseIn(key, 12);
        EXPECT_EQ(Play(16), 0);
        EXPECT_EQ(headless::FrameCount(), c.programEnds ? 12 : 17);
        if (c.programEnds) continue;
        EXPECT_EQ(Pass(12).stage, Stage::Title);
        EXPECT_EQ(Pass(13).stage, c.gameStarts ? Stage::RoundLoop : Stage::Title);
        EXPECT_EQ(Pass(13).menuItem, static_cast<int>(c.downs.size()));
    }
}

// From program start the selected item's alpha runs 5, 10 ... 245, 245, 240 ... 50, then repeats
// a cycle of 79 passes between 50 and 245.
std::vector<int> ExpectedPulse(int passes) {
    std::vector<int> pulse;
    for (int a = 5; a <= 245; a += 5) pulse.push_back(a);
    while (static_cast<int>(pulse.size()) < passes) {
        pulse.push_back(245);
        for (int a = 240; a >= 50; a -= 5) pulse.push_back(a);
        for (int a = 55; a <= 245; a += 5) pulse.push_back(a);
    }
    pulse.resize(static_cast<std::size_t>(passes));
    return pulse;
}

TEST_F(TitleTest, TheSelectedItemPulsesAndTheOthersStandAtFullAlpha) {
    SkipIntro();
    ReleaseIn(scan::Down, 100);
    EXPECT_EQ(Play(220), 0);
    const std::vector<int> expected = ExpectedPulse(219);
    ASSERT_EQ(expected[48], 245);
    ASSERT_EQ(expected[49], 245);
    ASSERT_EQ(expected[88], 50);
    ASSERT_EQ(expected[89], 55);
    for (int p = 2; p <= 220; ++p) {
        const Seen& s = Pass(p);
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(s.menuAlpha[i], i == s.menuItem ? expected[static_cast<std::size_t>(p - 2)] : 255)
                << "pass " << p << " item " << i;
        }
    }
    EXPECT_EQ(Pass(99).menuItem, 0);
    EXPECT_EQ(Pass(100).menuItem, 1);  // the pulse goes on on the new item
}

TEST_F(TitleTest, ASecondShowingOpensOnTheMenuWithTheItemAndThePulseWhereTheyWere) {
    SkipIntro();
    ReleaseIn(scan::Down, 4);
    ReleaseIn(scan::Down, 6);
    ReleaseIn(scan::Return, 8);  // About: nothing happens
    ReleaseIn(scan::Up, 10);
    ReleaseIn(scan::Up, 12);
    ReleaseIn(scan::Return, 14);  // Start Game
    ReleaseIn(scan::Escape, 19);  // in the fifth round pass: back to the title
    EXPECT_EQ(Play(30), 0);
    EXPECT_EQ(Pass(8).stage, Stage::Title);
    EXPECT_EQ(Pass(8).menuItem, 2);
    EXPECT_EQ(Pass(14).menuPulse, 65);
    EXPECT_EQ(Pass(15).stage, Stage::RoundLoop);
    EXPECT_EQ(Pass(18).stage, Stage::RoundLoop);
    // Esc's round pass is not shown; the title's next pass is its first of the second showing.
    const Seen& back = Pass(19);
    EXPECT_EQ(back.stage, Stage::Title);
    EXPECT_EQ(back.titleState, 2);
    EXPECT_EQ(back.menuItem, 0);
    EXPECT_EQ(back.menuPulse, 70);  // the pulse goes on from the last title pass
    EXPECT_EQ(back.titleBgAlpha, 0);  // the intro's alphas are restarted, the intro is not
    EXPECT_EQ(g.speedPxPerSecond, -150.0f);
}

TEST_F(TitleTest, F12SavesTheFrameOfThePassInEveryState) {
    ReleaseIn(scan::F12, 3);
    ReleaseIn(scan::F12, 12);
    ReleaseIn(scan::Escape, 14);
    ReleaseIn(scan::F12, 16);
    EXPECT_EQ(Play(17, [](int pass) {
                  if (pass == 3) g.secondsTicker = 7;  // the zoom-in from the next closed second, pass 11
              }),
              0);
    EXPECT_EQ(Pass(3).titleState, 0);
    EXPECT_EQ(Pass(12).titleState, 1);
    EXPECT_EQ(Pass(16).titleState, 2);
    EXPECT_EQ(ScreenshotCounter(), 3);
    for (const char* name : {"Screenshot 0.png", "Screenshot 1.png", "Screenshot 2.png"}) {
        EXPECT_GT(fs::file_size(name), 1000u) << name;
    }
}

}  // namespace
