// The headless backend's controls: frames, the end of a run, message boxes, devices and display modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "internal.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"

namespace {

// With EndAfterFrame(5), the fifth PresentFrame ends the endless loop, and RunProgram returns 0;
// the hook sees each frame number from 1 to 5, and the last frame holds the fifth fill, red 50.
TEST(Headless, EndAfterFrameEndsTheRunThroughExitProcess) {
    headless::Reset();
    headless::EndAfterFrame(5);
    std::vector<int> hooked;
    headless::SetFrameHook([&](int frame) { hooked.push_back(frame); });
    int passes = 0;
    const int code = headless::RunProgram([&] {
        for (;;) {
            ++passes;
            FillScreen(passes * 10, 0, 0);
            PresentFrame();
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(passes, 5);
    EXPECT_EQ(headless::FrameCount(), 5);
    EXPECT_EQ(hooked, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(headless::LastPresentedFrame()[0], plat::Rgb565(50, 0, 0));

    // RunProgram returns the code passed to ExitProcess, and 0 when the body simply returns.
    EXPECT_EQ(headless::RunProgram([] { ExitProcess(3); }), 3);
    EXPECT_EQ(headless::RunProgram([] {}), 0);
}

// Reset clears sprites, the frame count and the recorded message boxes; the timer starts again
// from the same value and the random generator from the same seed.
TEST(Headless, ResetStartsAfresh) {
    headless::Reset();
    CreateBlankSprite(1, 2, 2, 0);
    PresentFrame();
    ShowMessageBox("t", "x", kMessageBoxError);
    headless::Reset();
    EXPECT_EQ(GetSpriteWidth(1), 0);
    EXPECT_EQ(headless::FrameCount(), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    const std::uint32_t start = timeGetTime();
    headless::Reset();
    EXPECT_EQ(timeGetTime(), start);
    const int a = RandomUpTo(1000000);
    headless::Reset();
    EXPECT_EQ(RandomUpTo(1000000), a);  // fixed seed
}

TEST(Headless, DevicesAndMessageBoxes) {
    headless::Reset();
    EXPECT_EQ(InitDisplaySystem(), 1);
    EXPECT_EQ(InitQuadRenderer(), 1);
    EXPECT_EQ(InitSoundSystem(), 1);
    EXPECT_EQ(GetOsVersionCode(), 100);
    headless::SetDisplayAvailable(false);
    headless::SetQuadRendererAvailable(false);
    headless::SetSoundAvailable(false);
    EXPECT_EQ(InitDisplaySystem(), 0);
    EXPECT_EQ(InitQuadRenderer(), 0);
    EXPECT_EQ(InitSoundSystem(), 0);

    ShowMessageBox("Fuselark - Sound Error", "no sound", kMessageBoxError);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].title, "Fuselark - Sound Error");
    EXPECT_EQ(headless::MessageBoxes()[0].flags, kMessageBoxError);
}

TEST(Headless, DisplayModesAreWalkedInOrder) {
    headless::Reset();
    // ListDisplayModes succeeds when modes are offered; each NextDisplayMode selects the next mode
    // in list order, and it returns 0 once the list is used up.
    headless::SetDisplayModes({{640, 480, 16, 60}, {800, 600, 16, 85}});
    ASSERT_NE(ListDisplayModes(), 0);
    EXPECT_EQ(GetModeWidth(), 0);  // nothing selected before the first step
    ASSERT_EQ(NextDisplayMode(), 1);
    EXPECT_EQ(GetModeWidth(), 640);
    ASSERT_EQ(NextDisplayMode(), 1);
    EXPECT_EQ(GetModeHeight(), 600);
    EXPECT_EQ(GetModeDepth(), 16);
    EXPECT_EQ(GetModeRefresh(), 85);
    EXPECT_EQ(NextDisplayMode(), 0);

    // With false as the second argument, listing fails and stepping finds nothing.
    headless::SetDisplayModes({{800, 600, 16, 85}}, false);
    EXPECT_EQ(ListDisplayModes(), 0);
    EXPECT_EQ(NextDisplayMode(), 0);
}

TEST(Headless, RenderAudioGivesStereoFrames) {
    headless::Reset();
    // Stereo: 441 frames times 2 channels gives 882 samples.
    EXPECT_EQ(headless::RenderAudio(441).size(), 882u);
}

TEST(Headless, ThePresentedFrameIsWrittenAsAPngThatReadsBackToTheSamePixels) {
    headless::Reset();
    std::uint16_t* screen = plat::BackBuffer();
    // i * 37 cut to 16 bits gives nearly every pixel a different value, so a pixel read back in
    // the wrong place shows up.
    for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) screen[i] = static_cast<std::uint16_t>(i * 37);
    PresentFrame();
    // The PNG holds the frame as it was presented, so this later fill must not appear in it.
    FillScreen(0, 0, 255);  // drawn after the flip: not in the presented frame
    const std::string path = testing::TempDir() + "headless_frame.png";
    ASSERT_TRUE(headless::WritePresentedFramePng(path));
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    plat::Image read;
    ASSERT_TRUE(plat::DecodePng(file.data(), file.size(), read));
    ASSERT_EQ(read.width, plat::kScreenWidth);
    ASSERT_EQ(read.height, plat::kScreenHeight);
    int differing = 0;
    for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i)
        differing += read.pixels[static_cast<std::size_t>(i)] != static_cast<std::uint16_t>(i * 37);
    EXPECT_EQ(differing, 0);
}

}  // namespace
