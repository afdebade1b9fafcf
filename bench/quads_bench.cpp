// The quad renderer on the game's heaviest scenes, next to SDL's own software renderer drawing the
// same geometry (SDL_RenderGeometry into an RGB565 surface). SDL's software renderer does not filter,
// so it is compared with our point sampling; our bilinear figure, which the game uses, stands apart.
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "internal.h"
#include "platform/quads.h"

namespace {

// Each number serves as both the sprite number and the quad number, and it indexes Peer::textures,
// so each one must stay below 64.
constexpr int kTitle = 45, kStar = 29, kGlow = 24;

// A colourful backdrop without black, a star and a glow on black, as the game's pictures are.
std::uint16_t BackdropTexel(int x, int y) {
    // Each channel starts well above zero, so the backdrop has no black texels for
    // Peer::AddTexture to turn transparent.
    return plat::Rgb565(40 + (x * 3 + y) % 200, 30 + (y * 5) % 220, 60 + ((x ^ y) & 0x7F));
}
std::uint16_t StarTexel(int x, int y, int size) {
    // Offsets run from the texel centres, from -31.5 to 31.5 for size 64. d takes the smaller of a
    // cross term and a radial term, so rays along the axes stay bright. At x = y = 32, d =
    // min(0.0625, 0.42), so v = 255 - 1 = 254.
    double dx = x - size / 2 + 0.5, dy = y - size / 2 + 0.5;
    double d = std::min(std::fabs(dx) * std::fabs(dy) / 4.0, std::sqrt(dx * dx + dy * dy) * 0.6);
    int v = std::max(0, 255 - static_cast<int>(d * 20));
    // Blue gets its extra 100 only where v > 0, so texels past the star stay pure black.
    return plat::Rgb565(v, v, v / 2 + 100 * (v > 0));
}
std::uint16_t GlowTexel(int x, int y, int size) {
    double dx = x - size / 2 + 0.5, dy = y - size / 2 + 0.5;
    // r is the distance over the radius, 64 for size 128. Brightness falls as (1 - r) squared: r =
    // 0.5 gives 63, and r >= 1 gives black.
    double r = std::sqrt(dx * dx + dy * dy) / (size / 2);
    int v = r >= 1 ? 0 : static_cast<int>(255 * (1 - r) * (1 - r));
    return plat::Rgb565(v, v * 3 / 5, v / 4);
}

template <class F>
void MakeTexture(int n, int size, F texel) {
    plat::Sprite& s = plat::MakeSprite(n, size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) s.pixels[y * size + x] = texel(x, y);
    CreateQuadFromSprite(n, n);
}

// x and y are the top-left of a size by size square that turns about its centre, as Peer::Draw
// shows. alpha runs 0 to 255, and source and destination are blend factors.
struct Placed {
    int quad;
    float x, y, size, degrees;
    int alpha;
    int source, destination;
};

std::vector<Placed> TitleScene(int frame) {
    // The square's centre is (400, 300) and its inscribed circle has radius 525. That is more than
    // the 500 from that centre to the corners of an 800 by 600 screen, so every angle still covers
    // the screen.
    return {{kTitle, -125, -225, 1050, static_cast<float>(frame % 360) + 0.5f, 200, 5, 7}};
}
std::vector<Placed> StarScene(int frame) {
    std::vector<Placed> v;
    for (int i = 0; i < 51; ++i) {
        // Sizes run from 16 to 64 and alphas from 128 to 228. frame shifts each size and angle so
        // that no two frames are the same.
        float size = 16 + (i * 37 + frame) % 49;
        v.push_back({kStar, static_cast<float>((i * 151) % 760), static_cast<float>((i * 97) % 560), size,
                     static_cast<float>((i * 29 + frame * 2) % 360), 128 + i * 2, 5, 7});
    }
    return v;
}
std::vector<Placed> GlowScene(int frame) {
    std::vector<Placed> v;
    for (int i = 0; i < 24; ++i) {
        // The glows sit 15 degrees apart on a circle of radius 120, and the ring turns 3 degrees
        // per frame. The sine is subtracted because y grows downward. Alpha falls from 255 to 163.
        double a = (i * 15 + frame * 3) * 3.14159265 / 180;
        v.push_back({kGlow, static_cast<float>(300 + 120 * std::cos(a)), static_cast<float>(200 - 120 * std::sin(a)),
                     128, static_cast<float>((i * 40 + frame) % 360), 255 - i * 4, 5, 7});
    }
    return v;
}

void DrawOurs(const std::vector<Placed>& scene) {
    for (const Placed& p : scene) {
        // Each quad gets its own scene with its own blend, size and rotation. These are set on the
        // quad before DrawQuad uses them.
        BeginQuadScene();
        SetQuadBlendFactors(p.source, p.destination);
        ResizeQuad(p.quad, p.size, p.size);
        RotateQuad(p.quad, p.degrees, 0);
        DrawQuad(p.quad, p.x, p.y, p.alpha);
        EndQuadScene();
    }
}

// The same scenes through SDL's software renderer. Black texels get alpha 0; the pair (5, 7) is SDL's
// additive mode, which scales the source by its alpha and adds it.
struct Peer {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* textures[64] = {};

    bool Open() {
        // The target uses the same RGB565 format and screen size as our back buffer, so both
        // renderers write comparable pixels.
        target = SDL_CreateRGBSurfaceWithFormat(0, plat::kScreenWidth, plat::kScreenHeight, 16, SDL_PIXELFORMAT_RGB565);
        if (!target) return false;
        renderer = SDL_CreateSoftwareRenderer(target);
        return renderer != nullptr;
    }
    void AddTexture(int n) {
        const plat::Sprite* s = plat::FindSprite(n);
        std::vector<std::uint32_t> argb(s->pixels.size());
        for (std::size_t i = 0; i < argb.size(); ++i) {
            std::uint16_t p = s->pixels[i];
            // Each 565 field is widened to 8 bits by a shift, so 0xFFFF gives (248, 252, 248).
            // Texel 0 becomes fully transparent, and every other texel becomes opaque.
            std::uint32_t r = (p >> 11) << 3, g = ((p >> 5) & 63) << 2, b = (p & 31) << 3;
            argb[i] = p == 0 ? 0 : (0xFF000000u | r << 16 | g << 8 | b);
        }
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s->width,
                                           s->height);
        SDL_UpdateTexture(t, nullptr, argb.data(), s->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);  // its software renderer samples the nearest texel anyway
        textures[n] = t;
    }
    void Draw(const std::vector<Placed>& scene) {
        for (const Placed& p : scene) {
            // Each corner offset is rotated about the centre (x + h, y + h). At 90 degrees (c = 0,
            // s = 1), corner (-h, -h) moves to offset (h, -h).
            double a = p.degrees * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a), h = p.size / 2;
            const double dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h}, u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
            SDL_Vertex vert[4];
            for (int i = 0; i < 4; ++i) {
                vert[i].position = {static_cast<float>(p.x + h + dx[i] * c - dy[i] * s),
                                    static_cast<float>(p.y + h + dx[i] * s + dy[i] * c)};
                vert[i].color = {255, 255, 255, static_cast<Uint8>(p.alpha)};
                vert[i].tex_coord = {static_cast<float>(u[i]), static_cast<float>(v[i])};
            }
            // The two triangles split the square along the diagonal from corner 0 to corner 2.
            const int index[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer, textures[p.quad], vert, 4, index, 6);
        }
        // SDL batches render commands, so the flush puts the rasterising inside the timed call.
        SDL_RenderFlush(renderer);
    }
    ~Peer() {
        // Only the slots that AddTexture filled are non-null. Textures go before the renderer, and
        // the renderer goes before the surface it draws into.
        for (SDL_Texture* t : textures)
            if (t) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
};

template <class Scene>
void Measure(const char* name, Scene scene, int iterations, Peer* peer, const char* bilinearGoal = nullptr) {
    char line[128];
    // Filtering stays at point (0) once Measure returns. frame restarts for each mode so that both
    // modes draw the same frames.
    for (int filtering : {1, 0}) {
        SetQuadFiltering(filtering);
        int frame = 0;
        auto ours = bench::TimeCallsBoth(iterations, [&] {
            // The clear is inside the timed call, just like the peer's SDL_FillRect, so both
            // figures include it.
            std::fill(plat::BackBuffer(), plat::BackBuffer() + plat::kScreenWidth * plat::kScreenHeight, 0x2104);
            DrawOurs(scene(frame++));
        });
        std::snprintf(line, sizeof line, "quads %s %s", name, filtering ? "bilinear" : "point");
        bench::ReportMs(line, ours, filtering ? bilinearGoal : nullptr, false);
    }
    if (!peer) return;
    int frame = 0;
    auto theirs = bench::TimeCallsBoth(iterations, [&] {
        SDL_FillRect(peer->target, nullptr, 0x2104);
        peer->Draw(scene(frame++));
    });
    std::snprintf(line, sizeof line, "quads %s sdl software (point)", name);
    bench::ReportMs(line, theirs, nullptr, false);
}
}  // namespace

int main() {
    MakeTexture(kTitle, 256, BackdropTexel);
    MakeTexture(kStar, 64, [](int x, int y) { return StarTexel(x, y, 64); });
    MakeTexture(kGlow, 128, [](int x, int y) { return GlowTexel(x, y, 128); });
    SDL_SetMainReady();
    Peer peer;
    // If Open fails, the destructor still runs safely, because it skips null members.
    bool havePeer = peer.Open();
    if (havePeer)
        for (int n : {kTitle, kStar, kGlow}) peer.AddTexture(n);
    else
        std::printf("# SDL software renderer unavailable: %s\n", SDL_GetError());

    Measure("title full-screen rotated", TitleScene, 200, havePeer ? &peer : nullptr, "<= 0.7 ms");
    Measure("51 stars", StarScene, 500, havePeer ? &peer : nullptr);
    Measure("24 glows", GlowScene, 500, havePeer ? &peer : nullptr);
    return 0;
}
