// Start-up: the device checks, the game's data, the refresh rate, and the road to the title.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "test_folder.h"
#include "game/flow.h"
#include "game/startup.h"
#include "game/state.h"
#include "scores/table.h"
#include "internal.h"
#include "platform/headless.h"
#include "platform/lists.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// Every test runs in an empty folder of its own, so no "hscr.dat" or screenshot is shared.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        folder_.Enter("startup");
    }
    void TearDown() override { folder_.Leave(); }
    TestFolder folder_;
};

using Mode = headless::DisplayMode;

TEST_F(StartUpTest, ChooseRefreshRatePrefers85ThenTheFirstAbove75ThenTheFirst) {
    struct Case {
        const char* name;
        std::vector<int> rates;  // 800 x 600 x 16 modes, in list order
        int expected;
    };
    const Case cases[] = {
        {"none listed", {}, 0},
        {"85 among others", {60, 72, 75, 85}, 85},
        {"first above 75", {60, 100, 120}, 100},
        {"nothing above 75", {60, 70}, 60},
        {"85 listed first", {85, 60, 100}, 85},
        {"85 after a higher rate", {100, 85}, 85},
        {"75 is not above 75", {75, 60}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Mode> modes{{640, 480, 16, 85}, {800, 600, 32, 85}, {1024, 768, 16, 85}};
        for (int rate : c.rates) modes.push_back({800, 600, 16, rate});
        headless::SetDisplayModes(modes);
        PlatformStart();
        g = GameGlobals{};
        EXPECT_EQ(ChooseRefreshRate(), c.expected);
        PlatformEnd();
    }
}

TEST_F(StartUpTest, ChooseRefreshRateWithoutAListOrWithMoreModesThanRoom) {
    headless::SetDisplayModes({{800, 600, 16, 85}}, false);
    PlatformStart();
    g = GameGlobals{};
    EXPECT_EQ(ChooseRefreshRate(), 0);
    PlatformEnd();

    // 102 rates fill the array; an 85 listed after them is not stored and nothing is written past it.
    std::vector<Mode> modes(102, Mode{800, 600, 16, 60});
    modes.push_back({800, 600, 16, 85});
    headless::SetDisplayModes(modes);
    PlatformStart();
    g = GameGlobals{};
    EXPECT_EQ(ChooseRefreshRate(), 60);
    EXPECT_EQ(g.refreshRates[101], 60);
    EXPECT_EQ(g.pi, 0.0f);  // the value stored after the array is untouched
    PlatformEnd();
}

TEST_F(StartUpTest, AFailedDeviceCheckShowsOnlyItsOwnBoxAndExitsWithZero) {
    struct Case {
        bool display, quads, sound;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {false, false, false, "Fuselark - DirectX Error", "You need at least DirectX 7 to run this game"},
        {true, false, false, "Fuselark - 3D Hardware Error", "You need a 3D Card to run this game"},
        {true, true, false, "Fuselark - Sound Error", "Uhh no Sound Card or any other Programm block the Soundpipes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        headless::Reset();
        headless::SetDisplayAvailable(c.display);
        headless::SetQuadRendererAvailable(c.quads);
        headless::SetSoundAvailable(c.sound);
        EXPECT_EQ(headless::RunProgram(ProgramStart), 0);
        ASSERT_EQ(headless::MessageBoxes().size(), 1u);
        EXPECT_EQ(headless::MessageBoxes()[0].title, c.title);
        EXPECT_EQ(headless::MessageBoxes()[0].text, c.text);
        EXPECT_EQ(headless::MessageBoxes()[0].flags, 0x10);
        EXPECT_EQ(headless::FrameCount(), 0);
    }
}

// The real start-up, run until a few frames of the title have been shown.
TEST_F(StartUpTest, RunsToTheTitleAndEndsAfterFrameN) {
    headless::SetMsPerFrame(10);
    headless::SetJoystickAttached(true);
    headless::SetDisplayModes({{800, 600, 16, 60}, {800, 600, 16, 100}});
    std::vector<std::uint32_t> frameTimes;
    std::vector<Stage> frameStages;
    bool firstFrameBlack = false;
    headless::SetFrameHook([&](int frame) {
        frameTimes.push_back(timeGetTime());
        frameStages.push_back(CurrentStage());
        if (frame == 1) {
            const std::uint16_t* pixels = headless::LastPresentedFrame();
            firstFrameBlack = pixels != nullptr;
            for (int i = 0; firstFrameBlack && i < 800 * 600; ++i) firstFrameBlack = pixels[i] == 0;
        }
    });
    headless::EndAfterFrame(4);

    EXPECT_EQ(headless::RunProgram(ProgramStart), 0);
    EXPECT_EQ(headless::FrameCount(), 4);
    EXPECT_TRUE(firstFrameBlack);
    ASSERT_EQ(frameTimes.size(), 4u);
    EXPECT_EQ(frameTimes[1] - frameTimes[0], 510u);  // the half-second pause after the black frame
    EXPECT_EQ(frameStages[1], Stage::Title);
    EXPECT_EQ(frameStages[3], Stage::Title);

    // What start-up leaves for the whole run.
    EXPECT_EQ(g.versionText, "0.91");
    EXPECT_EQ(g.titleState, 0);
    EXPECT_EQ(g.joystickOn, 1);
    EXPECT_EQ(g.refreshRate, 100);
    EXPECT_EQ(MusicLoaded(), 1);
    EXPECT_EQ(g.speedPxPerSecond, -150.0f);
    EXPECT_EQ(g.degreesPerSecond, 90);
    EXPECT_EQ(g.stepPerFrame, -2.0f);  // the title's first pass closed a second with no pass counted
    EXPECT_EQ(g.secondsTicker, 1);
    EXPECT_EQ(g.menuAlpha[3], 255);
    EXPECT_EQ(g.titleDecoY2, 150.0f);
    std::uint32_t piBits;
    std::memcpy(&piBits, &g.pi, 4);
    EXPECT_EQ(piBits, 0x40490FDAu);  // 3.1415925, one step below the float nearest to pi
    EXPECT_EQ(g.lastStarIndex, 50);
    bool starsInRange = true;
    for (int i = 0; i <= 50; ++i) {
        starsInRange = starsInRange && g.starX[i] >= -128 && g.starX[i] <= 128 && g.starY[i] >= -128 &&
                       g.starY[i] <= 128 && g.starZ[i] >= -256 && g.starZ[i] <= 256 && g.starAngle[i] >= 0 &&
                       g.starAngle[i] <= 359;
    }
    EXPECT_TRUE(starsInRange);
    ASSERT_NE(g.musicBuffer, nullptr);
    for (ElementList* list : {g.bombList, g.popupList, g.actorList, g.particleList}) ASSERT_NE(list, nullptr);
    // No "hscr.dat": the default table, and no file written.
    EXPECT_EQ(hs.hsScores[0], 10000);
    EXPECT_EQ(hs.hsScores[100], 0);
    EXPECT_EQ(hs.hsNames[50], "Fuselark");
    EXPECT_FALSE(fs::exists("hscr.dat"));
    EXPECT_EQ(plat::CloseRequestHandler(), &ProgramEnd);
    EXPECT_EQ(plat::PicturesDecodedAheadLeft(), 0) << "a picture decoded ahead that start-up does not load";
}

TEST_F(StartUpTest, TheStarSeedsFollowTheRandomSequence) {
    // Four draws per star in the order x, y, z, angle: the same seed gives the same field, and the
    // field matches the draws made by hand.
    headless::SetRandomSeed(1234);
    std::vector<int> expected;
    for (int i = 0; i <= 50; ++i) {
        expected.push_back(RandomUpTo(256) - 128);
        expected.push_back(RandomUpTo(256) - 128);
        expected.push_back(RandomUpTo(512) - 256);
        expected.push_back(RandomUpTo(359));
    }
    headless::SetRandomSeed(1234);
    g = GameGlobals{};
    PlatformStart();
    InitGameData();
    std::vector<int> seeded;
    for (int i = 0; i <= 50; ++i) {
        for (int v : {g.starX[i], g.starY[i], g.starZ[i], g.starAngle[i]}) seeded.push_back(v);
    }
    EXPECT_EQ(seeded, expected);
    PlatformEnd();
}

}  // namespace
