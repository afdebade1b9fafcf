// Platform core figures: keyed blits (with SDL's own keyed surface blit as a peer), the headless
// flip, and writing a screenshot.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_util.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/sprites.h"

namespace {

void MakeBall(int n) {
    CreateBlankSprite(n, 32, 32, 0);
    plat::Sprite* s = plat::FindSprite(n);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            s->pixels[y * 32 + x] = dx * dx + dy * dy < 225 ? plat::Rgb565(200, 40 + 4 * y, 90) : 0;
        }
}

constexpr int kBlitsPerCall = 1000;

}  // namespace

int main() {
    headless::Reset();
    MakeBall(1);

    // Keyed 32 x 32 blits spread over the screen, some cut at the edges: SDL's keyed surface blit
    // between RGB565 surfaces, then ours, each rate from the thread CPU time of 1,000 blits.
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(plat::BackBuffer(), 800, 600, 16, 1600,
                                                             SDL_PIXELFORMAT_RGB565);
    SDL_Surface* ball = SDL_CreateRGBSurfaceWithFormatFrom(plat::FindSprite(1)->pixels.data(), 32, 32, 16, 64,
                                                           SDL_PIXELFORMAT_RGB565);
    SDL_SetColorKey(ball, SDL_TRUE, 0);
    auto peer = bench::TimeCallsBoth(200, [&] {
        for (int i = 0; i < kBlitsPerCall; ++i) {
            SDL_Rect to{(i * 37) % 820 - 10, (i * 53) % 620 - 10, 32, 32};
            SDL_BlitSurface(ball, nullptr, screen, &to);
        }
    });
    const double sdlRate = kBlitsPerCall / (bench::Median(peer.cpu) / 1000.0);
    SDL_FreeSurface(ball);
    SDL_FreeSurface(screen);
    auto ours = bench::TimeCallsBoth(200, [] {
        for (int i = 0; i < kBlitsPerCall; ++i) BlitSpriteKeyed(1, (i * 37) % 820 - 10, (i * 53) % 620 - 10);
    });
    char goal[64];
    std::snprintf(goal, sizeof goal, ">= %.0f blits/ms, SDL's rate below", sdlRate);
    bench::Report("keyed blit 32x32", kBlitsPerCall / (bench::Median(ours.cpu) / 1000.0), "blits/ms", goal);
    bench::Report("sdl keyed blit 32x32", sdlRate, "blits/ms");

    auto present = bench::TimeCalls(2000, [] { PresentFrame(); });
    bench::Report("headless_present_frame", bench::Median(present), "us");

    RegisterPngEncoder();
    for (int i = 0; i < 300; ++i) BlitSpriteKeyed(1, (i * 37) % 800, (i * 53) % 600);
    CaptureScreenRegion(10000, 0, 0, 800, 600);
    const std::string path = (std::filesystem::temp_directory_path() / "platform_bench_shot.png").string();
    auto shot = bench::TimeCalls(10, [&] { WriteSpriteImageFile(10000, path, kPngEncoderTag); });
    bench::Report("screenshot_write", bench::Median(shot) / 1000.0, "ms");
    std::remove(path.c_str());
    return 0;
}
