// The SDL backend over SDL's dummy video and audio drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "game/startup.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/sprites.h"
#include "platform/system.h"

namespace {

// The display check, each case in a process of its own with the environment it names and no display.
void WithoutADisplay(const char* videoDriver) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (videoDriver) {
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

// Where the machine has a console display SDL may find it, and the fall-through this is about does not happen.
bool ConsoleDisplayPossible() { return access("/dev/dri", F_OK) == 0; }

TEST(SdlDisplayCheck, ADriverThatShowsNothingCountsAsADisplayOnlyWhenAskedForByName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* videoDriver;  // SDL_VIDEODRIVER, nullptr for none
        int expected;
    };
    const Case cases[] = {{"dummy", 1}, {"offscreen", 1}, {"x11,offscreen", 1}, {"OFFSCREEN", 1}, {nullptr, 0}};
    for (const Case& c : cases) {
        if (!c.videoDriver && ConsoleDisplayPossible()) continue;
        SCOPED_TRACE(c.videoDriver ? c.videoDriver : "(none)");
        EXPECT_EXIT(
            {
                WithoutADisplay(c.videoDriver);
                PlatformStart();
                std::_Exit(InitDisplaySystem());
            },
            testing::ExitedWithCode(c.expected), "");
    }
}

TEST(SdlDisplayCheck, WithoutADisplayTheGameSaysSoOnStandardErrorAndEndsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (ConsoleDisplayPossible()) GTEST_SKIP() << "SDL may find the console display here";
    EXPECT_EXIT(
        {
            WithoutADisplay(nullptr);
            alarm(20);  // a game that runs unseen would not end by itself
            ProgramStart();
        },
        testing::ExitedWithCode(0), "Fuselark - DirectX Error: You need at least DirectX 7 to run this game");
}

class SdlBackend : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PlatformStart();
        ASSERT_EQ(InitDisplaySystem(), 1);
        ASSERT_EQ(InitQuadRenderer(), 1);
        ASSERT_EQ(OpenFullScreenDisplay(800, 600, 16, "Fuselark"), 1);
    }
    // The mixer stops before the exit-time destructors run, or the audio thread races them.
    static void TearDownTestSuite() { PlatformEnd(); }
};

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

TEST_F(SdlBackend, PresentsFramesAndTracksActivation) {
    FillScreen(255, 0, 0);
    PresentFrame();
    PresentFrame();
    EXPECT_TRUE(plat::DrawingEnabled());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PresentFrame();
    EXPECT_FALSE(plat::DrawingEnabled());
    FillScreen(0, 0, 255);  // nothing is drawn while inactive
    CreateBlankSprite(1, 4, 4, 0);
    BlitSpriteOpaque(1, 0, 0);
    EXPECT_EQ(plat::BackBuffer()[0], plat::Rgb565(255, 0, 0));

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PresentFrame();
    EXPECT_TRUE(plat::DrawingEnabled());
    BlitSpriteOpaque(1, 0, 0);
    EXPECT_EQ(plat::BackBuffer()[0], 0);
}

// The whole window as it holds the frame, bars and all.
std::vector<std::uint32_t> WindowPixels(SDL_Window* w) {
    SDL_Surface* surface = SDL_GetWindowSurface(w);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(surface->w) * surface->h);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, pixels.data(), surface->w * 4);
    return pixels;
}

TEST_F(SdlBackend, TheWindowShowsWhatSdlsOwnDrawingOfTheBackBufferShows) {
    SDL_Window* w = SDL_GetWindowFromID(1);
    ASSERT_NE(w, nullptr);
    SDL_Renderer* r = SDL_GetRenderer(w);
    ASSERT_NE(r, nullptr);
    SDL_SetWindowFullscreen(w, 0);
    // Stretched between bars at either side, then shown at its own size between bars.
    for (const SDL_Point size : {SDL_Point{1000, 700}, SDL_Point{1000, 600}}) {
        SCOPED_TRACE(size.x * 10000 + size.y);
        SDL_SetWindowSize(w, size.x, size.y);
        // A few frames first, so what stays of them beside the picture counts too.
        for (int i = 0; i < 4; ++i) {
            FillScreen(255, 255, 255);
            PresentFrame();
        }
        // Every RGB565 value, then smooth ramps the filter blends across.
        std::uint16_t* back = plat::BackBuffer();
        for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) {
            const int x = i % plat::kScreenWidth, y = i / plat::kScreenWidth;
            back[i] = i < 65536 ? static_cast<std::uint16_t>(i * 40503u)
                                : plat::Rgb565(x * 255 / 799, y * 255 / 599, (x + y) & 255);
        }
        PresentFrame();
        const std::vector<std::uint32_t> shown = WindowPixels(w);

        SDL_Texture* plain = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                               plat::kScreenWidth, plat::kScreenHeight);
        ASSERT_NE(plain, nullptr);
        SDL_UpdateTexture(plain, nullptr, back, plat::kScreenWidth * 2);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, plain, nullptr, nullptr);
        const std::vector<std::uint32_t> reference = WindowPixels(w);
        SDL_DestroyTexture(plain);

        ASSERT_EQ(shown.size(), static_cast<std::size_t>(size.x) * size.y);
        ASSERT_EQ(shown.size(), reference.size());
        EXPECT_EQ(shown[0], 0xFF000000u) << "the bar beside the picture is black";
        std::size_t differ = 0, first = shown.size();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != reference[i] && differ++ == 0) first = i;
        }
        EXPECT_EQ(differ, 0u) << "first at x " << first % size.x << ", y " << first / size.x;
    }
}

// Where the picture is stretched, each window pixel blends the four back-buffer pixels around the
// point it shows, weighted by distance (pixel centres map to pixel centres).
TEST_F(SdlBackend, TheStretchedPictureIsFilteredLinearly) {
    SDL_Window* w = SDL_GetWindowFromID(1);
    ASSERT_NE(w, nullptr);
    SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowSize(w, 1100, 750);  // the picture at 1.25 times its size, 50 pixels in from either side
    // One-pixel checks of black and white, which a stretch without filtering shows as black and white only.
    std::uint16_t* back = plat::BackBuffer();
    for (int i = 0; i < plat::kScreenWidth * plat::kScreenHeight; ++i) {
        const int x = i % plat::kScreenWidth, y = i / plat::kScreenWidth;
        back[i] = ((x ^ y) & 1) ? 0xFFFF : 0;
    }
    PresentFrame();
    PresentFrame();
    const std::vector<std::uint32_t> shown = WindowPixels(w);
    ASSERT_EQ(shown.size(), 1100u * 750u);
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < 750; ++y) {
        for (int x = 0; x < 1100; ++x) {
            double expected = 0;
            if (x >= 50 && x < 1050) {
                const double fx = std::clamp((x - 50 + 0.5) / 1.25 - 0.5, 0.0, 799.0);
                const double fy = std::clamp((y + 0.5) / 1.25 - 0.5, 0.0, 599.0);
                const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
                const int x1 = std::min(x0 + 1, 799), y1 = std::min(y0 + 1, 599);
                const double ax = fx - x0, ay = fy - y0;
                auto white = [&](int px, int py) { return back[py * plat::kScreenWidth + px] ? 255.0 : 0.0; };
                expected = (1 - ay) * ((1 - ax) * white(x0, y0) + ax * white(x1, y0)) +
                           ay * ((1 - ax) * white(x0, y1) + ax * white(x1, y1));
            }
            const std::uint32_t p = shown[static_cast<std::size_t>(y) * 1100 + x];
            for (int shift : {0, 8, 16}) {
                const int off = std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>(std::lround(expected)));
                if (off > worst) {
                    worst = off;
                    worstX = x;
                    worstY = y;
                }
            }
        }
    }
    // SDL's filter weighs in 128ths of a pixel and steps in 65536ths.
    EXPECT_LE(worst, 8) << "at x " << worstX << ", y " << worstY;
}

TEST_F(SdlBackend, FlipsComeNoFasterThanTheDisplayRefreshes) {
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    const double period = 1.0 / (mode.refresh_rate > 0 ? mode.refresh_rate : 60);
    PresentFrame();
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int i = 0; i < 30; ++i) PresentFrame();
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    // The count starts just after a flip, so thirty flips span at least twenty-nine whole periods.
    EXPECT_GE(seconds, 29 * period);
}

TEST_F(SdlBackend, ListsTheDisplayModes) {
    ASSERT_EQ(ListDisplayModes(), 1);
    ASSERT_EQ(NextDisplayMode(), 1);
    EXPECT_GT(GetModeWidth(), 0);
    EXPECT_GT(GetModeHeight(), 0);
    EXPECT_GT(GetModeDepth(), 0);
    EXPECT_EQ(GetOsVersionCode(), 100);
}

TEST_F(SdlBackend, OpensTheAudioDevice) {
    ASSERT_EQ(InitSoundSystem(), 1);
    EXPECT_EQ(InitSoundSystem(), 1);
    plat::BackendAudioLock();
    plat::BackendAudioUnlock();
}

TEST_F(SdlBackend, InputWithoutDevices) {
    EXPECT_EQ(InitKeyboardInput(), 1);
    EXPECT_EQ(PollKeyboard(), 1);
    EXPECT_EQ(IsKeyHeld(scan::Space), 0);
    InitJoystickInput();
    if (SDL_NumJoysticks() == 0) {
        EXPECT_EQ(PollJoystick(), 0);
        EXPECT_EQ(GetJoystickX(), 0);
    }
}

// The system's uptime in ms, as the system reports it.
std::int64_t UptimeMs() {
    std::ifstream in("/proc/uptime");
    double seconds = -1;
    in >> seconds;
    return static_cast<std::int64_t>(seconds * 1000.0);
}

TEST_F(SdlBackend, BothClocksCountMillisecondsSinceTheSystemStarted) {
    const std::int64_t before = UptimeMs();
    ASSERT_GE(before, 0) << "no /proc/uptime";
    const std::uint32_t time = timeGetTime();
    const std::uint32_t ticks = GetTickCount();
    const std::int64_t after = UptimeMs();
    // The uptime is given in hundredths; the clocks are its low 32 bits.
    for (std::uint32_t clock : {time, ticks}) {
        const auto sinceBefore = static_cast<std::int32_t>(clock - static_cast<std::uint32_t>(before));
        const auto untilAfter = static_cast<std::int32_t>(static_cast<std::uint32_t>(after) - clock);
        EXPECT_GE(sinceBefore, -10) << clock << " against an uptime of " << before << " ms";
        EXPECT_GE(untilAfter, -10) << clock << " against an uptime of " << after << " ms";
    }
}

TEST_F(SdlBackend, ClocksAndTimestamp) {
    const std::uint32_t t0 = timeGetTime();
    PauseMilliseconds(20);
    EXPECT_GE(timeGetTime() - t0, 20u);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::int64_t stamp = GetCurrentTimestamp();
    EXPECT_LE(std::llabs(stamp - (static_cast<std::int64_t>(now) + local.tm_gmtoff)), 1);
    EXPECT_EQ(FormatTimestamp("%ss", stamp).size(), 2u);
    const int r = RandomUpTo(10);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 10);
}

TEST_F(SdlBackend, MessageBoxFallsBackToStandardError) {
    testing::internal::CaptureStderr();
    ShowMessageBox("Fuselark - Sound Error", "first\rsecond", kMessageBoxError);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Fuselark - Sound Error"), std::string::npos);
    EXPECT_NE(err.find("first\nsecond"), std::string::npos);
}

void ExitSeven() {
    std::fputs("close handler ran", stderr);
    ExitProcess(7);
}

TEST_F(SdlBackend, CloseRequestRunsTheExitSequence) {
    EXPECT_EXIT(
        {
            SetCloseRequestHandler(ExitSeven);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            PresentFrame();
        },
        testing::ExitedWithCode(7), "close handler ran");
    EXPECT_EXIT(
        {
            SetCloseRequestHandler(nullptr);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            PresentFrame();
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
