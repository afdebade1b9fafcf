// Loaded into the real game (LD_PRELOAD) by the Xvfb script: writes a line per flip and per step of
// the game's end to the file FUSELARK_PROBE names, each with the wall-clock time in nanoseconds:
//   present <ns> <ns the present blocked>
//   refresh <Hz>, the display's refresh rate as SDL first reports it to the game
//   <SDL call>-begin <ns> / <SDL call>-end <ns>, for the calls the end of the game makes
//   exit-called <ns> when the game ends the process, exit <ns> at the end routines when they run
#include <dlfcn.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

std::FILE* out = nullptr;
std::int64_t lastFlush = 0;

std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Line(const char* what, std::int64_t at, std::int64_t blocked = -1, bool flush = true) {
    if (!out) return;
    if (blocked >= 0) {
        std::fprintf(out, "%s %lld %lld\n", what, static_cast<long long>(at), static_cast<long long>(blocked));
    } else {
        std::fprintf(out, "%s %lld\n", what, static_cast<long long>(at));
    }
    // Flips are many: they reach the file a few times a second.
    if (flush || at - lastFlush > 200000000) {
        std::fflush(out);
        lastFlush = at;
    }
}

template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void Open() {
    if (const char* path = std::getenv("FUSELARK_PROBE")) out = std::fopen(path, "w");
    Line("start", Now());
}

__attribute__((destructor)) void Close() {
    Line("exit", Now());
    if (out) std::fclose(out);
    out = nullptr;
}

}  // namespace

extern "C" {

struct SDL_Renderer;
struct SDL_Window;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    const std::int64_t t0 = Now();
    next(renderer);
    const std::int64_t t1 = Now();
    Line("present", t1, t1 - t0, false);
}

struct DisplayMode {
    std::uint32_t format;
    int w, h, refresh_rate;
    void* driverdata;
};

int SDL_GetCurrentDisplayMode(int display, DisplayMode* mode) {
    static auto next = Next<int (*)(int, DisplayMode*)>("SDL_GetCurrentDisplayMode");
    static bool told = false;
    const int result = next(display, mode);
    if (result == 0 && !told && out) {
        told = true;
        std::fprintf(out, "refresh %d\n", mode->refresh_rate);
    }
    return result;
}

#define FUSELARK_TIMED(name, params, args)             \
    void name params {                                 \
        static auto next = Next<void(*) params>(#name); \
        Line(#name "-begin", Now());                   \
        next args;                                     \
        Line(#name "-end", Now());                     \
    }

#define FUSELARK_TIMED_RESULT(type, name, params, args) \
    type name params {                                  \
        static auto next = Next<type(*) params>(#name); \
        Line(#name "-begin", Now());                    \
        type result = next args;                        \
        Line(#name "-end", Now());                      \
        return result;                                  \
    }

// The steps of the start-up.
FUSELARK_TIMED_RESULT(int, SDL_InitSubSystem, (std::uint32_t flags), (flags))
FUSELARK_TIMED_RESULT(SDL_Window*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, std::uint32_t f),
                      (t, x, y, w, h, f))
FUSELARK_TIMED_RESULT(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * w, int i, std::uint32_t f), (w, i, f))
FUSELARK_TIMED_RESULT(std::uint32_t, SDL_OpenAudioDevice, (const char* d, int c, const void* w, void* h, int a),
                      (d, c, w, h, a))
FUSELARK_TIMED_RESULT(void*, TTF_OpenFontIndex, (const char* f, int p, long i), (f, p, i))
FUSELARK_TIMED_RESULT(int, FcInit, (), ())

FUSELARK_TIMED(SDL_CloseAudioDevice, (std::uint32_t device), (device))
FUSELARK_TIMED(SDL_DestroyTexture, (void* texture), (texture))
FUSELARK_TIMED(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
FUSELARK_TIMED(SDL_DestroyWindow, (SDL_Window * window), (window))
FUSELARK_TIMED(SDL_QuitSubSystem, (std::uint32_t flags), (flags))
FUSELARK_TIMED(SDL_Quit, (), ())
FUSELARK_TIMED(SDL_PauseAudioDevice, (std::uint32_t device, int pause), (device, pause))

void exit(int code) {
    static auto next = Next<void (*)(int)>("exit");
    Line("exit-called", Now());
    next(code);
    __builtin_unreachable();
}

void _Exit(int code) {
    static auto next = Next<void (*)(int)>("_Exit");
    Line("exit-called", Now());
    next(code);
    __builtin_unreachable();
}

}  // extern "C"
