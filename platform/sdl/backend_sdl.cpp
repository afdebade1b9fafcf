// The SDL backend: one full-screen window showing the 800 x 600 back buffer letterboxed, the
// keyboard and the first joystick, one audio device, and the system clocks.
#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>

#include "frame_pacer.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "renderer_choice.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;  // RGB565, as the back buffer
// On the software renderer a stretched picture comes from a texture in the window's own format, so the
// stretch reads it as it is; each RGB565 pixel is widened channel by channel (red, green, blue) as SDL
// would widen it for a stretch. A picture shown at its own size comes from the RGB565 texture.
SDL_Texture* wideTexture = nullptr;
std::uint32_t widen[3][64];
// Where SDL's widening is value x 255 / maximum rounded down (as it is), the same by arithmetic that
// the compiler turns into vector code: where each channel lands, and the bits no channel owns.
bool widenByArithmetic = false;
int redShift = 0, greenShift = 0, blueShift = 0;
std::uint32_t otherBits = 0;
bool presentMayWait = false;  // the renderer took the vsync request
// The software renderer draws into the window's own surface, which keeps the black bars beside the
// picture from one frame to the next: it is cleared only after the window changed.
bool keepsBars = false;
int clearsLeft = 0;
plat::FramePacer pacer;
bool active = true;
int refreshRequest = 0;
SDL_AudioDeviceID audioDevice = 0;
SDL_Joystick* joystick = nullptr;
std::optional<bool> gpuDeviceSeen;
std::optional<std::string> glRendererSeen;

// DirectInput scan code of each SDL physical scancode (0 = not read by the game).
struct KeyMapping {
    SDL_Scancode sdl;
    int code;
};
const KeyMapping kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, scan::Escape}, {SDL_SCANCODE_1, scan::Key1}, {SDL_SCANCODE_2, scan::Key2},
    {SDL_SCANCODE_3, scan::Key3}, {SDL_SCANCODE_4, scan::Key4}, {SDL_SCANCODE_5, scan::Key5},
    {SDL_SCANCODE_6, scan::Key6}, {SDL_SCANCODE_7, scan::Key7}, {SDL_SCANCODE_8, scan::Key8},
    {SDL_SCANCODE_9, scan::Key9}, {SDL_SCANCODE_0, scan::Key0}, {SDL_SCANCODE_MINUS, scan::Minus},
    {SDL_SCANCODE_EQUALS, scan::Equals}, {SDL_SCANCODE_BACKSPACE, scan::Backspace}, {SDL_SCANCODE_TAB, scan::Tab},
    {SDL_SCANCODE_Q, scan::Q}, {SDL_SCANCODE_W, scan::W}, {SDL_SCANCODE_E, scan::E}, {SDL_SCANCODE_R, scan::R},
    {SDL_SCANCODE_T, scan::T}, {SDL_SCANCODE_Y, scan::Y}, {SDL_SCANCODE_U, scan::U}, {SDL_SCANCODE_I, scan::I},
    {SDL_SCANCODE_O, scan::O}, {SDL_SCANCODE_P, scan::P}, {SDL_SCANCODE_LEFTBRACKET, scan::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scan::RightBracket}, {SDL_SCANCODE_RETURN, scan::Return},
    {SDL_SCANCODE_LCTRL, scan::LeftControl}, {SDL_SCANCODE_A, scan::A}, {SDL_SCANCODE_S, scan::S},
    {SDL_SCANCODE_D, scan::D}, {SDL_SCANCODE_F, scan::F}, {SDL_SCANCODE_G, scan::G}, {SDL_SCANCODE_H, scan::H},
    {SDL_SCANCODE_J, scan::J}, {SDL_SCANCODE_K, scan::K}, {SDL_SCANCODE_L, scan::L},
    {SDL_SCANCODE_SEMICOLON, scan::Semicolon}, {SDL_SCANCODE_APOSTROPHE, scan::Apostrophe},
    {SDL_SCANCODE_GRAVE, scan::Grave}, {SDL_SCANCODE_LSHIFT, scan::LeftShift},
    {SDL_SCANCODE_BACKSLASH, scan::Backslash}, {SDL_SCANCODE_NONUSHASH, scan::Backslash},
    {SDL_SCANCODE_Z, scan::Z}, {SDL_SCANCODE_X, scan::X}, {SDL_SCANCODE_C, scan::C}, {SDL_SCANCODE_V, scan::V},
    {SDL_SCANCODE_B, scan::B}, {SDL_SCANCODE_N, scan::N}, {SDL_SCANCODE_M, scan::M},
    {SDL_SCANCODE_COMMA, scan::Comma}, {SDL_SCANCODE_PERIOD, scan::Period}, {SDL_SCANCODE_SLASH, scan::Slash},
    {SDL_SCANCODE_RSHIFT, scan::RightShift}, {SDL_SCANCODE_KP_MULTIPLY, scan::KeypadMultiply},
    {SDL_SCANCODE_LALT, scan::LeftAlt}, {SDL_SCANCODE_SPACE, scan::Space}, {SDL_SCANCODE_CAPSLOCK, scan::CapsLock},
    {SDL_SCANCODE_F1, scan::F1}, {SDL_SCANCODE_F2, scan::F2}, {SDL_SCANCODE_F3, scan::F3},
    {SDL_SCANCODE_F4, scan::F4}, {SDL_SCANCODE_F5, scan::F5}, {SDL_SCANCODE_F6, scan::F6},
    {SDL_SCANCODE_F7, scan::F7}, {SDL_SCANCODE_F8, scan::F8}, {SDL_SCANCODE_F9, scan::F9},
    {SDL_SCANCODE_F10, scan::F10}, {SDL_SCANCODE_NUMLOCKCLEAR, scan::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, scan::ScrollLock}, {SDL_SCANCODE_KP_7, scan::Keypad7},
    {SDL_SCANCODE_KP_8, scan::Keypad8}, {SDL_SCANCODE_KP_9, scan::Keypad9},
    {SDL_SCANCODE_KP_MINUS, scan::KeypadMinus}, {SDL_SCANCODE_KP_4, scan::Keypad4},
    {SDL_SCANCODE_KP_5, scan::Keypad5}, {SDL_SCANCODE_KP_6, scan::Keypad6}, {SDL_SCANCODE_KP_PLUS, scan::KeypadPlus},
    {SDL_SCANCODE_KP_1, scan::Keypad1}, {SDL_SCANCODE_KP_2, scan::Keypad2}, {SDL_SCANCODE_KP_3, scan::Keypad3},
    {SDL_SCANCODE_KP_0, scan::Keypad0}, {SDL_SCANCODE_KP_PERIOD, scan::KeypadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, scan::Oem102}, {SDL_SCANCODE_F11, scan::F11}, {SDL_SCANCODE_F12, scan::F12},
    {SDL_SCANCODE_KP_ENTER, scan::KeypadEnter}, {SDL_SCANCODE_RCTRL, scan::RightControl},
    {SDL_SCANCODE_KP_DIVIDE, scan::KeypadDivide}, {SDL_SCANCODE_RALT, scan::RightAlt},
    {SDL_SCANCODE_HOME, scan::Home}, {SDL_SCANCODE_UP, scan::Up}, {SDL_SCANCODE_PAGEUP, scan::PageUp},
    {SDL_SCANCODE_LEFT, scan::Left}, {SDL_SCANCODE_RIGHT, scan::Right}, {SDL_SCANCODE_END, scan::End},
    {SDL_SCANCODE_DOWN, scan::Down}, {SDL_SCANCODE_PAGEDOWN, scan::PageDown}, {SDL_SCANCODE_INSERT, scan::Insert},
    {SDL_SCANCODE_DELETE, scan::Delete},
};

void AudioCallback(void*, Uint8* stream, int len) {
    plat::MixAudio(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

// Video drivers that show nothing on any screen.
bool DriverShowsNothing(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0 ||
                      SDL_strcasecmp(driver, "evdev") == 0);
}

// Whether the user named this video driver (SDL_VIDEODRIVER holds a driver or a comma-separated list).
bool DriverAskedFor(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!driver || !asked) return false;
    const std::size_t length = std::strlen(driver);
    for (const char* at = asked; *at;) {
        const char* end = std::strchr(at, ',');
        const std::size_t n = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (n == length && SDL_strncasecmp(at, driver, n) == 0) return true;
        if (!end) break;
        at = end + 1;
    }
    return false;
}

bool displayMissing = false;  // the display check found nothing to show the game on

bool NothingIsShown() {
    if (displayMissing) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return DriverShowsNothing(driver);
}

// The display's refresh rate in hertz, 0 where it tells none (a virtual X server, for one).
int ReportedRefreshRate() {
    SDL_DisplayMode mode;
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 0;
}

int DisplayRefreshRate() {
    if (const int hertz = ReportedRefreshRate()) return hertz;
    return refreshRequest > 0 ? refreshRequest : 60;
}

std::int64_t SteadyNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SleepUntil(std::int64_t due) {
    const timespec until{static_cast<time_t>(due / 1000000000), static_cast<long>(due % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// A display that tells no refresh rate has no vertical blank for the present to wait for, whatever the
// renderer says: the timer paces it from the first flip.
void ResumeFlips() {
    pacer.Reset(1000000000 / DisplayRefreshRate(), presentMayWait && ReportedRefreshRate() > 0);
}

void CloseRequested() {
    if (void (*handler)() = plat::CloseRequestHandler()) handler();
    ExitProcess(0);
}

void HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            CloseRequested();
        } else if (e.type == SDL_WINDOWEVENT) {
            clearsLeft = 2;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    active = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    active = true;
                    pacer.Resume();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    ResumeFlips();  // another display, another refresh rate
                    break;
                default:
                    break;
            }
        }
    }
}

// v x 255 / 31 and v x 255 / 63 rounded down, in 16-bit steps.
inline std::uint16_t Widen5(std::uint16_t v) { return static_cast<std::uint16_t>(8 * v + ((7 * v * 265) >> 13)); }
inline std::uint16_t Widen6(std::uint16_t v) { return static_cast<std::uint16_t>(4 * v + ((v * 49) >> 10)); }

// SDL's software renderer widens an RGB565 texture to the window's format before it stretches it, with
// the converter it uses for scaled copies. The tables hold that converter's result for each channel's
// values, in place in the window's format: channel tables are taken from a scaled copy of a picture
// holding every value of each channel.
bool FillWideningTable(Uint32 format) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 64, 3, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 128, 6, 32, format);
    bool ok = from && to;
    if (ok) {
        for (int v = 0; v < 64; ++v) {
            auto* row = static_cast<std::uint16_t*>(from->pixels);
            row[v] = static_cast<std::uint16_t>((v & 31) << 11);
            row[from->pitch / 2 + v] = static_cast<std::uint16_t>(v << 5);
            row[from->pitch + v] = static_cast<std::uint16_t>(v & 31);
        }
        ok = SDL_BlitScaled(from, nullptr, to, nullptr) == 0;
    }
    if (ok) {
        for (int c = 0; c < 3; ++c) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(to->pixels) +
                                                                     2 * c * to->pitch);
            for (int v = 0; v < (c == 1 ? 64 : 32); ++v) widen[c][v] = row[2 * v];
        }
        // Black widens to the bits no channel owns (alpha); only the red table keeps them.
        const std::uint32_t none = widen[0][0];
        for (int v = 0; v < 64; ++v) widen[1][v] &= ~none;
        for (int v = 0; v < 32; ++v) widen[2][v] &= ~none;
        otherBits = none;
        redShift = __builtin_ctz(widen[0][31] & ~none);
        greenShift = __builtin_ctz(widen[1][63]);
        blueShift = __builtin_ctz(widen[2][31]);
        widenByArithmetic = true;
        for (int v = 0; v < 64; ++v) {
            const std::uint32_t five = Widen5(static_cast<std::uint16_t>(v)), six = Widen6(static_cast<std::uint16_t>(v));
            if (v < 32 && (widen[0][v] != (none | five << redShift) || widen[2][v] != five << blueShift))
                widenByArithmetic = false;
            if (widen[1][v] != six << greenShift) widenByArithmetic = false;
        }
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return ok;
}

// Fills the texture the picture is shown from, and returns it.
SDL_Texture* UploadFrame(const std::uint16_t* pixels) {
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    void* target = nullptr;
    int pitch = 0;
    if (!wideTexture || (scaleX == 1 && scaleY == 1) || SDL_LockTexture(wideTexture, nullptr, &target, &pitch) != 0) {
        if (!texture) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                        plat::kScreenWidth, plat::kScreenHeight);
        }
        SDL_UpdateTexture(texture, nullptr, pixels, plat::kScreenWidth * static_cast<int>(sizeof(std::uint16_t)));
        return texture;
    }
    for (int y = 0; y < plat::kScreenHeight; ++y) {
        const std::uint16_t* from = pixels + y * plat::kScreenWidth;
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(target) + y * pitch);
        if (widenByArithmetic) {
            for (int x = 0; x < plat::kScreenWidth; ++x) {
                const std::uint16_t p = from[x];
                const std::uint16_t r = Widen5(static_cast<std::uint16_t>(p >> 11));
                const std::uint16_t g = Widen6(static_cast<std::uint16_t>((p >> 5) & 63));
                const std::uint16_t b = Widen5(static_cast<std::uint16_t>(p & 31));
                to[x] = otherBits | std::uint32_t{r} << redShift | std::uint32_t{g} << greenShift |
                        std::uint32_t{b} << blueShift;
            }
        } else {
            for (int x = 0; x < plat::kScreenWidth; ++x) {
                const unsigned p = from[x];
                to[x] = widen[0][p >> 11] | widen[1][(p >> 5) & 63] | widen[2][p & 31];
            }
        }
    }
    SDL_UnlockTexture(wideTexture);
    return wideTexture;
}

SDL_Renderer* CreateAnyRenderer(SDL_Window* w) {
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    return r;
}

// SDL's software renderer, or nullptr where it cannot draw into the window.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* w) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0) {
            return SDL_CreateRenderer(w, i, SDL_RENDERER_PRESENTVSYNC);
        }
    }
    return nullptr;
}

// Whether the renderer is a GL one whose GL draws on the CPU. Its context is still current from its making.
bool GlOnTheCpu(SDL_Renderer* r, SDL_Window* w) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    if (!SDL_GL_GetCurrentContext() || SDL_GL_GetCurrentWindow() != w) return false;
    if (glRendererSeen) return plat::SoftwareRasteriser(*glRendererSeen);
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    return name && plat::SoftwareRasteriser(reinterpret_cast<const char*>(name));
}

// An accelerated renderer with vsync where one is made, unless the only GL draws on the CPU: then SDL's
// software renderer. Without a GPU device no GL context is made at all. A render driver the user named
// (SDL_RENDER_DRIVER) is taken as SDL takes it.
SDL_Renderer* CreateRenderer(SDL_Window* w) {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (named && *named) return CreateAnyRenderer(w);
    const bool gpuDevice = gpuDeviceSeen ? *gpuDeviceSeen : plat::GpuDeviceIn("/dev");
    if (!gpuDevice) {
        if (SDL_Renderer* r = CreateSoftwareRenderer(w)) return r;
    }
    SDL_Renderer* r = CreateAnyRenderer(w);
    if (r && GlOnTheCpu(r, w)) {
        SDL_DestroyRenderer(r);
        r = CreateSoftwareRenderer(w);
        if (!r) r = CreateAnyRenderer(w);
    }
    return r;
}

// Maps the pages of a block the first frame writes, in one call instead of a fault per page: on the
// software renderer the window surface and the wide texture, about ten megabytes at the desktop's size.
// Where the system cannot (before Linux 5.14), the first frame takes the faults as before.
void MapForWriting(void* bytes, std::size_t size) {
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(bytes) + size + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

void DestroyDisplay() {
    if (wideTexture) SDL_DestroyTexture(wideTexture);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    wideTexture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

std::string BoxText(const std::string& text) {
    // A CR breaks the line (CR LF counts once).
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return plat::Cp1252ToUtf8(out);
}

}  // namespace

// ---- Display ----

// Without a display SDL falls through to a driver that shows nothing; the game would then run unseen.
// Such a driver counts only when the user asked for it by name.
int InitDisplaySystem() {
    displayMissing = SDL_InitSubSystem(SDL_INIT_VIDEO) != 0;
    if (!displayMissing) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (DriverShowsNothing(driver) && !DriverAskedFor(driver)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            displayMissing = true;
        }
    }
    return displayMissing ? 0 : 1;
}

// A 3D renderer is there when SDL has a render driver; none is made until the display opens.
int InitQuadRenderer() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    return SDL_GetNumRenderDrivers() > 0 ? 1 : 0;
}

void SetDisplayRefreshRate(int hertz) { refreshRequest = hertz > 0 ? hertz : 0; }

int OpenFullScreenDisplay(int width, int height, int, const std::string& title) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    DestroyDisplay();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's window surface goes to the screen as it is, not through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Full screen at the desktop's mode. The window is made the desktop's size from the start, so it
    // covers the screen even where no window manager carries out the full-screen request.
    SDL_Rect bounds{0, 0, width, height};
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) bounds = {0, 0, width, height};
    window = SDL_CreateWindow(plat::Cp1252ToUtf8(title).c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    if (!window) return 0;
    renderer = CreateRenderer(window);
    if (!renderer) {
        DestroyDisplay();
        return 0;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // The software renderer takes the request and never waits.
    presentMayWait = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    SDL_RenderSetLogicalSize(renderer, plat::kScreenWidth, plat::kScreenHeight);  // letterboxed
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 && SDL_BYTESPERPIXEL(windowFormat) == 4 &&
        FillWideningTable(windowFormat)) {
        wideTexture = SDL_CreateTexture(renderer, windowFormat, SDL_TEXTUREACCESS_STREAMING, plat::kScreenWidth,
                                        plat::kScreenHeight);
    }
    // The RGB565 texture waits until a picture is shown at its own size, where there is a wide one.
    if (!wideTexture) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                    plat::kScreenWidth, plat::kScreenHeight);
    }
    if (!texture && !wideTexture) {
        DestroyDisplay();
        return 0;
    }
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface && surface->pixels) {
            MapForWriting(surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h);
        }
        void* wide = nullptr;
        int pitch = 0;
        if (wideTexture && SDL_LockTexture(wideTexture, nullptr, &wide, &pitch) == 0) {
            MapForWriting(wide, static_cast<std::size_t>(pitch) * plat::kScreenHeight);
            SDL_UnlockTexture(wideTexture);
        }
    }
    keepsBars = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    clearsLeft = 2;
    SDL_ShowCursor(SDL_DISABLE);
    active = true;
    ResumeFlips();
    return 1;
}

namespace plat {

void SetGpuDeviceSeen(std::optional<bool> present) { gpuDeviceSeen = present; }
void SetGlRendererSeen(std::optional<std::string> name) { glRendererSeen = std::move(name); }

bool DrawingEnabled() { return active; }

void BackendPresent(const std::uint16_t* pixels) {
    HandleEvents();
    if (!window || !renderer || (!texture && !wideTexture)) return;
    if (!active) {
        SDL_Delay(10);  // inactive: nothing is shown, and the loop does not spin hot
        return;
    }
    SDL_Texture* shown = UploadFrame(pixels);
    if (!keepsBars || clearsLeft > 0) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (clearsLeft > 0) --clearsLeft;
    }
    SDL_RenderCopy(renderer, shown, nullptr, nullptr);
    const std::int64_t now = SteadyNow();
    const std::int64_t due = pacer.DueAt(now);
    if (due > now) SleepUntil(due);
    SDL_RenderPresent(renderer);
    pacer.Presented(SteadyNow());
}

bool BackendListDisplayModes(std::vector<DisplayModeInfo>& modes) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const int count = SDL_GetNumDisplayModes(0);
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        modes.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate});
    }
    return true;
}

void BackendAudioLock() {
    if (audioDevice) SDL_LockAudioDevice(audioDevice);
}
void BackendAudioUnlock() {
    if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}

void BackendStart() { SDL_Init(0); }

// The end leaves the device, the window and the library to the end of the process, which releases
// them at once: closing the device waits for its thread and two buffers of silence, and destroying a
// full-screen window waits for the window manager. Only the mixer stops now, so the audio thread never
// again reads what the exit frees; pausing waits for a mix in progress.
void BackendEnd() {
    if (audioDevice) SDL_PauseAudioDevice(audioDevice, 1);
}

bool BackendReadKeyboard(std::uint8_t state[256]) {
    SDL_PumpEvents();
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) return false;
    for (const KeyMapping& k : kKeyMap) {
        if (k.sdl < count && keys[k.sdl]) state[k.code] = 1;
    }
    return true;
}

bool BackendReadJoystick(int& x, int& y, unsigned& buttons) {
    if (!joystick) return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick)) return false;
    auto scale = [](Sint16 v) { return (2 * static_cast<int>(v) + 1) * 1000 / 65535; };
    x = scale(SDL_JoystickGetAxis(joystick, 0));
    y = scale(SDL_JoystickGetAxis(joystick, 1));
    buttons = 0;
    const int count = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < count && i < 32; ++i) {
        if (SDL_JoystickGetButton(joystick, i)) buttons |= 1u << i;
    }
    return true;
}

}  // namespace plat

// ---- Input devices ----

int InitKeyboardInput() { return 1; }
int InitMouseInput() { return 1; }

int InitJoystickInput() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    if (joystick) return 1;
    if (SDL_NumJoysticks() < 1) return 0;
    joystick = SDL_JoystickOpen(0);
    return joystick ? 1 : 0;
}

// ---- Sound device ----

int InitSoundSystem() {
    if (audioDevice) {
        SDL_PauseAudioDevice(audioDevice, 0);
        return 1;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    SDL_AudioSpec have{};
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice == 0) return 0;
    SDL_PauseAudioDevice(audioDevice, 0);
    return 1;
}

// ---- System ----

// Ends at once: the system releases the memory, the window, the device and the libraries' state
// faster than their own end routines would (the GL driver's alone take a tenth of a second).
void ExitProcess(int code) {
    plat::BackendEnd();
    std::fflush(nullptr);
    std::_Exit(code);
}

// Milliseconds since the system started, suspended time included as in the system's uptime; the 32-bit
// value wraps after about 49.7 days.
static std::uint32_t MillisecondsSinceBoot() {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

std::uint32_t timeGetTime() { return MillisecondsSinceBoot(); }
std::uint32_t GetTickCount() { return MillisecondsSinceBoot(); }

std::int64_t GetCurrentTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

void PauseMilliseconds(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

void ShowMessageBox(const std::string& title, const std::string& text, int flags) {
    Uint32 icon = 0;
    if (flags & kMessageBoxError) {
        icon = SDL_MESSAGEBOX_ERROR;
    } else if (flags & kMessageBoxInformation) {
        icon = SDL_MESSAGEBOX_INFORMATION;
    }
    const std::string body = BoxText(text);
    // Where nothing is shown there is nobody to click a box away, and no box either: the text goes to
    // standard error.
    if (!NothingIsShown() &&
        SDL_ShowSimpleMessageBox(icon, plat::Cp1252ToUtf8(title).c_str(), body.c_str(), window) == 0) {
        return;
    }
    std::cerr << plat::Cp1252ToUtf8(title) << ": " << body << '\n';
}
