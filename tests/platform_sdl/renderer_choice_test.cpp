// Which SDL renderer shows the picture: an accelerated one over a GPU, SDL's software renderer where
// the only GL is a software rasteriser, and whatever the user named by SDL_RENDER_DRIVER.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/display.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/system.h"

namespace {

TEST(RendererChoice, SoftwareRasterisersAreToldFromGpusByTheirGlRendererName) {
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"virgl (LLVMPIPE (LLVM 15.0.6, 256 bits))", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.7, 256 bits))", true},
        {"Google SwiftShader", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"D3D12 (NVIDIA GeForce RTX 3060)", false},
        {"virgl (AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49))", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::SoftwareRasteriser(c.name), c.software) << c.name;
}

TEST(RendererChoice, AGpuDeviceIsARenderNodeOrTheDeviceOfAGpuDriverWithoutOne) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("fuselark_devices_" + std::to_string(getpid()));
    struct Case {
        std::vector<const char*> devices;
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/card0"}, false},  // a display without a GPU (simpledrm, a virtual machine's screen)
        {{"dri/card0", "dri/renderD128"}, true},
        {{"dri/renderD129"}, true},
        {{"nvidiactl", "nvidia0"}, true},
        {{"dxg"}, true},
        {{"mali0"}, true},
        {{"fb0", "null", "nvme0"}, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::string listed;
        for (const char* d : c.devices) {
            std::filesystem::create_directories((root / d).parent_path());
            std::ofstream(root / d).put('\0');
            listed += std::string(d) + " ";
        }
        EXPECT_EQ(plat::GpuDeviceIn(root.string()), c.gpu) << listed;
    }
    std::filesystem::remove_all(root);
    EXPECT_FALSE(plat::GpuDeviceIn(root.string())) << "no device folder at all";
}

// What a process that opened the display ended with, as its exit code: the renderer (0 software,
// 1 opengl, 2 opengles2, 3 any other), plus 10 where a GL library was loaded on the way.
enum Ended { kSoftware = 0, kOpenGl = 1, kGlLoaded = 10, kNoDisplay = 99 };

// SDL's offscreen driver makes GL renderers through EGL, so the whole choice runs here without a screen.
void UseOffscreenDriver(const char* renderDriver) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (renderDriver) {
        setenv("SDL_RENDER_DRIVER", renderDriver, 1);
    } else {
        unsetenv("SDL_RENDER_DRIVER");
    }
}

[[noreturn]] void OpenTheDisplayAndTell(const char* renderDriver, std::optional<bool> gpuDevice,
                                        std::optional<std::string> glRenderer) {
    UseOffscreenDriver(renderDriver);
    plat::SetGpuDeviceSeen(gpuDevice);
    plat::SetGlRendererSeen(std::move(glRenderer));
    PlatformStart();
    if (InitDisplaySystem() != 1 || OpenFullScreenDisplay(800, 600, 16, "Fuselark") != 1) std::_Exit(kNoDisplay);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(SDL_GetRenderer(SDL_GetWindowFromID(1)), &info) != 0) std::_Exit(kNoDisplay);
    const std::string name = info.name;
    const int renderer = name == "software" ? 0 : name == "opengl" ? 1 : name == "opengles2" ? 2 : 3;
    std::_Exit(renderer + (SDL_GL_GetProcAddress("glGetString") ? kGlLoaded : 0));
}

// Whether SDL makes a GL context here (0 where not), and whether its GL draws on the CPU (1) or not (2);
// asked in a process of its own.
int GlHere() {
    const pid_t child = fork();
    if (child == 0) {
        UseOffscreenDriver(nullptr);
        int answer = 0;
        SDL_Window* w = SDL_Init(SDL_INIT_VIDEO) == 0 ? SDL_CreateWindow("GL", 0, 0, 64, 64, SDL_WINDOW_OPENGL) : nullptr;
        if (w && SDL_GL_CreateContext(w)) {
            using GetString = const unsigned char* (*)(unsigned);
            const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            if (const unsigned char* name = getString ? getString(0x1F01) : nullptr) {
                answer = plat::SoftwareRasteriser(reinterpret_cast<const char*>(name)) ? 1 : 2;
            }
        }
        std::_Exit(answer);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 0;
    return WEXITSTATUS(status);
}

const char* const kGpu = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";
const char* const kRasteriser = "llvmpipe (LLVM 15.0.6, 256 bits)";

TEST(SdlRendererChoice, WithoutAGpuDeviceTheSoftwareRendererShowsThePictureAndNoGlIsLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenTheDisplayAndTell(nullptr, false, kGpu), testing::ExitedWithCode(kSoftware), "");
}

TEST(SdlRendererChoice, AGlRendererStaysOverAGpuAndGivesWayToTheSoftwareRendererOverARasteriser) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int gl = GlHere();
    if (gl == 0) GTEST_SKIP() << "SDL makes no GL context here";
    EXPECT_EXIT(OpenTheDisplayAndTell(nullptr, true, kGpu), testing::ExitedWithCode(kOpenGl + kGlLoaded), "");
    EXPECT_EXIT(OpenTheDisplayAndTell(nullptr, true, kRasteriser), testing::ExitedWithCode(kSoftware + kGlLoaded), "");
    // The name the machine's own GL gives.
    EXPECT_EXIT(OpenTheDisplayAndTell(nullptr, true, std::nullopt),
                testing::ExitedWithCode(gl == 1 ? kSoftware + kGlLoaded : kOpenGl + kGlLoaded), "");
}

TEST(SdlRendererChoice, ARenderDriverTheUserNamedIsTakenAsSdlTakesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(OpenTheDisplayAndTell("software", true, kGpu), testing::ExitedWithCode(kSoftware), "");
    if (GlHere() == 0) GTEST_SKIP() << "SDL makes no GL context here";
    EXPECT_EXIT(OpenTheDisplayAndTell("opengl", false, kRasteriser), testing::ExitedWithCode(kOpenGl + kGlLoaded),
                "");
}

// A GL renderer takes the vsync request, but the offscreen display tells no refresh rate and has no
// vertical blank: the flips are held to the rate the game assumes from the first one.
TEST(SdlRendererChoice, AGlRendererOnADisplayWithoutARefreshRateFlipsNoFasterThanSixtyAHertz) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (GlHere() == 0) GTEST_SKIP() << "SDL makes no GL context here";
    auto flipThirtyTimes = [] {
        UseOffscreenDriver("opengl");
        PlatformStart();
        if (InitDisplaySystem() != 1 || OpenFullScreenDisplay(800, 600, 16, "Fuselark") != 1) std::_Exit(kNoDisplay);
        PresentFrame();
        const Uint64 start = SDL_GetPerformanceCounter();
        for (int i = 0; i < 30; ++i) PresentFrame();
        const double seconds =
            static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
        std::_Exit(seconds >= 29.0 / 60.0 ? 0 : 1);
    };
    EXPECT_EXIT(flipThirtyTimes(), testing::ExitedWithCode(0), "");
}

}  // namespace
