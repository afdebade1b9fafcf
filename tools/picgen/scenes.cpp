// Large pictures: the five round scenes, the side panel, the title backdrop and frame, the bonus picture.
#include <cmath>
#include <string>

#include "pictures.h"

namespace pics {
using namespace art;

namespace {
// Shorthand for building a V2 point.
V2 Pt(float x, float y) { return {x, y}; }

// One colour stop of a gradient at position t; Sky passes t values in 0..1.
struct Stop {
    float t;
    Col c;
};
// Stops must be non-empty and sorted by t. A value before the first stop or after the last takes
// that stop's colour; between two stops the local fraction k goes through Smooth before mixing.
// Equal t values never divide by zero, because reaching stop i means t is already above stop i-1.
// Example: with stops at 0 and 0.5, t = 0.25 gives k = 0.5.
Col Gradient(const std::vector<Stop>& stops, float t) {
    if (t <= stops.front().t) return stops.front().c;
    for (std::size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].t) {
            float k = (t - stops[i - 1].t) / (stops[i].t - stops[i - 1].t);
            return Mix(stops[i - 1].c, stops[i].c, Smooth(0, 1, k));
        }
    return stops.back().c;
}

// One colour per row, from t = y / h, so the last row sits at (h-1)/h and never quite reaches the
// final stop.
void Sky(Image& img, const std::vector<Stop>& stops) {
    for (int y = 0; y < img.h; ++y) {
        Col c = Gradient(stops, float(y) / img.h);
        for (int x = 0; x < img.w; ++x) img.Set(x, y, c);
    }
}

// Soft clouds: fbm above a threshold, tinted, faded by height.
void Clouds(Image& img, int seed, float y0, float y1, Col lit, Col shade, float cover, float opacity, float sx = 0.006f,
            float sy = 0.018f) {
    // Only rows y0 to y1 are touched. Coverage rises from none to full as the noise goes from
    // cover to cover + 0.18, so a higher cover gives fewer clouds.
    for (int y = int(y0); y < int(y1); ++y)
        for (int x = 0; x < img.w; ++x) {
            float n = Fbm(x * sx, y * sy, 5, seed);
            float a = Smooth(cover, cover + 0.18f, n);
            if (a <= 0) continue;
            // Fades the clouds in over the first 30 rows of the band and out over the last 30.
            float band = Smooth(y0, y0 + 30, y) * (1 - Smooth(y1 - 30, y1, y));
            // The same noise six rows higher: where the noise rises towards this row the pixel
            // leans to the lit colour, elsewhere to the shade, at 6 times the difference around
            // the midpoint.
            float under = Fbm(x * sx, (y - 6) * sy, 5, seed);
            Col c = Mix(shade, lit, Clamp01((n - under) * 6 + 0.5f));
            img.Over(x, y, c, a * band * opacity);
        }
}

// A ridge filled below its line, with a vertical gradient and a lighter rim along the top.
void Ridge(Image& img, int seed, float base, float amp, float freq, Col top, Col bottom, float rim = 0.f, Col rimCol = {},
           int octaves = 5, float sharp = 0.f) {
    // In each column the ridge line sits at base - amp * noise, so larger noise lifts the line
    // higher up the picture.
    for (int x = 0; x < img.w; ++x) {
        float n = Fbm(x * freq, 0.5f, octaves, seed);
        // With sharp above 0, the noise is blended towards 1 - |2n - 1|, which peaks at n = 0.5
        // and gives pointed crests.
        if (sharp > 0) n = Mix(Col{n, 0, 0}, Col{1 - std::fabs(n * 2 - 1), 0, 0}, sharp).r;
        float ly = base - amp * n;
        // Starts one row above the line so the row the line crosses gets partial coverage y + 1 -
        // ly; everything below it is filled to the bottom.
        for (int y = std::max(0, int(ly) - 1); y < img.h; ++y) {
            float cov = Clamp01(y + 1 - ly);
            // The gradient runs from the line to the bottom edge; the max keeps the divisor at
            // least 1 when the line lies at or below the bottom.
            float t = Clamp01((y - ly) / std::max(1.f, img.h - ly));
            Col c = Mix(top, bottom, t);
            // The rim colour fades out over rim rows below the line and is mixed in at most 60
            // percent.
            if (rim > 0) c = Mix(c, rimCol, Clamp01(1 - (y - ly) / rim) * 0.6f);
            img.Over(x, y, c, cov);
        }
    }
}

// A range of peaks, far ones first: each a lit left face and a shaded right face split by a
// jagged ridge, with snow down to a ragged line near the top.
struct Peak {
    // The summit position, and how far the base reaches to the left; the right side of the base
    // reaches 1.1 times as far.
    float x, top, halfWidth;
};
// Peaks are painted in list order, so later ones cover earlier ones. k numbers the peaks from 1,
// so jag gives each peak its own jitter from the same seed.
void PeakRange(Image& img, const std::vector<Peak>& peaks, float baseY, Col lit, Col shade, Col snow, float snowDepth, int seed) {
    int k = 0;
    for (const Peak& p : peaks) {
        ++k;
        auto jag = [&](float t, float amp) { return (Fbm(t * 0.09f, float(k) * 7.1f, 3, seed) - 0.5f) * amp; };
        V2 top{p.x, p.top};
        // mid is where the ridge meets the base, 18 percent of the half width to the right of the
        // summit.
        V2 left{p.x - p.halfWidth, baseY}, right{p.x + p.halfWidth * 1.1f, baseY}, mid{p.x + p.halfWidth * 0.18f, baseY};
        const int n = 24;
        std::vector<V2> leftEdge, rightEdge, ridge;
        // Each edge gets n - 1 = 23 jittered points between summit and base; the summit and the
        // base corners are added when the polygons are built.
        for (int i = 1; i < n; ++i) {
            float t = float(i) / n;
            leftEdge.push_back(top + (left - top) * t + V2{jag(i * 3.f, 16), jag(i * 3.f + 50, 8)});
            rightEdge.push_back(top + (right - top) * t + V2{jag(i * 3.f + 100, 16), jag(i * 3.f + 150, 8)});
            // The ridge jitter is scaled by t, so the ridge leaves the summit cleanly and wanders
            // more near the base.
            ridge.push_back(top + (mid - top) * t + V2{jag(i * 5.f + 200, 14) * t, 0});
        }
        // The snow line drops 0.15 pixels for each pixel away from the summit's x, on top of its
        // depth below the summit and the jitter.
        auto snowLine = [&](float x) { return p.top + snowDepth + jag(x * 1.5f, 26) + std::fabs(x - p.x) * 0.15f; };
        // Returns a shader for FillPolygon: snow above the snow line, and below it the face
        // colour, darkened towards the base and grained by noise.
        auto paint = [&](Col face, Col snowFace) {
            return [=](float x, float y) {
                float t = Clamp01((y - p.top) / (baseY - p.top));
                if (y < snowLine(x)) return Mix(snowFace, snowFace * 0.85f, t);
                float g = Fbm(x * 0.05f, y * 0.02f, 3, seed + 9);
                return Mix(face, face * 0.7f, t * 0.8f) * (0.92f + g * 0.16f);
            };
        };
        // Outline of the lit face: summit, down the left edge, left base corner, mid base, then
        // back up the ridge in reverse.
        std::vector<V2> lf{top};
        lf.insert(lf.end(), leftEdge.begin(), leftEdge.end());
        lf.push_back(left);
        lf.push_back(mid);
        lf.insert(lf.end(), ridge.rbegin(), ridge.rend());
        FillPolygon(img, lf, paint(lit, snow));
        // Outline of the shaded face: summit, down the ridge, mid base, right base corner, then
        // back up the right edge.
        std::vector<V2> rf{top};
        rf.insert(rf.end(), ridge.begin(), ridge.end());
        rf.push_back(mid);
        rf.push_back(right);
        rf.insert(rf.end(), rightEdge.rbegin(), rightEdge.rend());
        FillPolygon(img, rf, paint(shade, snow * 0.72f + shade * 0.2f));
    }
}

void StarsField(Image& img, int seed, float yMax, int count, float bright) {
    // A linear congruential generator seeded from seed, so each seed gives the same stars on every
    // run.
    std::uint32_t s = seed * 2654435761u + 1;
    auto rnd = [&]() {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value in [0, 1).
        return float(s >> 8) / float(1 << 24);
    };
    for (int i = 0; i < count; ++i) {
        float x = rnd() * img.w, y = rnd() * yMax, b = rnd();
        // Stars fade to nothing as they near yMax.
        float fade = 1 - y / yMax;
        Col c = Mix(Hex(0xB8C8FF), Hex(0xFFF4DC), rnd());
        // Squaring b keeps most stars dim: b = 0.5 gives an alpha of 0.4375 times bright and fade.
        float a = (0.25f + 0.75f * b * b) * bright * fade;
        img.Over(int(x), int(y), c, a);
        // The brightest stars, with b above 0.85, get a faint plus of four neighbours at 35
        // percent.
        if (b > 0.85f) {
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) img.Over(int(x) + dx, int(y) + dy, c, a * 0.35f);
        }
    }
}

// Adds light rather than blending and clamps each channel at 255. Strength falls off as (1 -
// d)^2.5, so at half the radius it is about 0.18 times strength. The loop visits only the square
// around c, clipped to the image.
void Glow(Image& img, V2 c, float r, Col col, float strength) {
    for (int y = std::max(0, int(c.y - r)); y < std::min(img.h, int(c.y + r)); ++y)
        for (int x = std::max(0, int(c.x - r)); x < std::min(img.w, int(c.x + r)); ++x) {
            float d = Len(Pt(x + 0.5f, y + 0.5f) - c) / r;
            if (d >= 1) continue;
            float a = std::pow(1 - d, 2.5f) * strength;
            float* p = img.at(x, y);
            p[0] = std::min(255.f, p[0] + col.r * a);
            p[1] = std::min(255.f, p[1] + col.g * a);
            p[2] = std::min(255.f, p[2] + col.b * a);
        }
}

void Disc(Image& img, V2 c, float r, Col col) { FillShape(img, Circle(c, r), col); }

// Calm the scene down so the playfield stays readable: pull towards a mid tone and darken a touch.
void Calm(Image& img, float contrast, float bright) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float* p = img.at(x, y);
            for (int k = 0; k < 3; ++k) p[k] = std::clamp((p[k] - 110) * contrast + 110 * bright, 6.f, 255.f);
        }
}

// Round 1: sunset over rolling hills.
Image SunsetHills() {
    Image img(556, 556);
    Sky(img, {{0, Hex(0x2A1F5C)}, {0.35f, Hex(0x7A3A78)}, {0.55f, Hex(0xE0705A)}, {0.68f, Hex(0xFFB45A)}, {1, Hex(0xFFD890)}});
    StarsField(img, 11, 150, 60, 0.5f);
    Glow(img, Pt(330, 372), 260, Hex(0xFF9A40), 0.55f);
    Disc(img, Pt(330, 372), 46, Hex(0xFFE6A8));
    Glow(img, Pt(330, 372), 70, Hex(0xFFF0C0), 0.5f);
    Clouds(img, 3, 170, 340, Hex(0xFFB08A), Hex(0x9A4A7A), 0.52f, 0.85f);
    // Three ridges drawn back to front; each one covers the lower part of the one before.
    Ridge(img, 21, 392, 70, 0.006f, Hex(0xB0607A), Hex(0x8A4A6A), 3, Hex(0xFFB890));
    Ridge(img, 22, 440, 60, 0.008f, Hex(0x7A3A62), Hex(0x5A2A52), 3, Hex(0xE08A7A));
    Ridge(img, 23, 500, 55, 0.010f, Hex(0x4A2248), Hex(0x2E163A), 2, Hex(0xB06070));
    // A few round trees on the nearest hill.
    for (int i = 0; i < 9; ++i) {
        float x = 20 + i * 63 + (i % 3) * 11;
        // Repeats the noise call of the nearest Ridge (seed 23, base 500, amplitude 55, frequency
        // 0.010), so each tree stands on that ridge's line.
        float ground = 500 - 55 * Fbm(x * 0.010f, 0.5f, 5, 23);
        float r = 10 + (i % 3) * 4;
        FillShape(img, Capsule(Pt(x, ground + 4), Pt(x, ground - r), 2.0f), Hex(0x24102C));
        Draw(img, Circle(Pt(x, ground - r - 6), r), Pillow(Hex(0x3C1C44), r * 0.8f, 0.05f));
    }
    Calm(img, 0.8f, 0.85f);
    return img;
}

// Round 2: a green valley under snowy mountains, a bright day sky.
Image GreenValley() {
    Image img(556, 556);
    Sky(img, {{0, Hex(0x2E6AB8)}, {0.45f, Hex(0x7CB8E6)}, {0.62f, Hex(0xC8E6F0)}, {1, Hex(0xE8F4E0)}});
    Clouds(img, 8, 20, 230, Hex(0xFFFFFF), Hex(0x9AB4D0), 0.5f, 0.9f, 0.005f, 0.02f);
    PeakRange(img, {{90, 170, 150}, {470, 190, 170}, {300, 240, 140}, {-20, 250, 110}, {190, 280, 120}, {600, 270, 120}},
              420, Hex(0x8E9CC4), Hex(0x4C5A86), Hex(0xF4F8FF), 46, 40);
    Ridge(img, 50, 410, 40, 0.008f, Hex(0x6AA05A), Hex(0x4E8A4A), 3, Hex(0xB8E08A));
    Ridge(img, 51, 470, 45, 0.010f, Hex(0x4E9440), Hex(0x3A7A36), 3, Hex(0xA8D878));
    // Pine trees along the near hills.
    for (int i = 0; i < 16; ++i) {
        float x = 12 + i * 36 + ((i * 7) % 5) * 4;
        // Uses the same noise as the Ridge with seed 51, sunk 6 pixels so the trees start below
        // its line.
        float ground = 470 - 45 * Fbm(x * 0.010f, 0.5f, 5, 51) + 6;
        float h = 34 + (i % 4) * 8;
        // Three stacked triangles per tree, each one 28 percent of the height lower and 4 pixels
        // wider on each side than the one above.
        for (int k = 0; k < 3; ++k) {
            float ty = ground - h + k * h * 0.28f;
            float w = 7 + k * 4;
            Draw(img, Polygon({Pt(x, ty), Pt(x + w, ty + h * 0.42f), Pt(x - w, ty + h * 0.42f)}), Pillow(Hex(0x24603A), 4, 0.05f));
        }
    }
    // Drawn after the trees, so this ridge covers their lower part.
    Ridge(img, 52, 530, 30, 0.012f, Hex(0x3A7A30), Hex(0x2A5E26), 2, Hex(0x8AC060));
    Calm(img, 0.72f, 0.78f);
    return img;
}

// Round 3: a city at night under the moon.
Image NightCity() {
    Image img(556, 556);
    Sky(img, {{0, Hex(0x0C0C2A)}, {0.5f, Hex(0x23204E)}, {0.8f, Hex(0x4A2E62)}, {1, Hex(0x6A3A66)}});
    StarsField(img, 31, 330, 260, 1.0f);
    Glow(img, Pt(150, 120), 150, Hex(0x8090D0), 0.35f);
    Draw(img, Circle(Pt(150, 120), 38), Pillow(Hex(0xF4F0D8), 20, 0.0f));
    for (auto [c, r] : {std::pair{Pt(138, 108), 7.f}, {Pt(162, 132), 5.f}, {Pt(166, 104), 4.f}})
        FillShape(img, Circle(c, r), Hex(0xCAC4AA), 0.6f);
    Clouds(img, 33, 150, 300, Hex(0x6A5A8A), Hex(0x2A2448), 0.6f, 0.6f);
    // A fixed seed, so the city is the same on every run; every rnd call below shifts all later
    // values, so adding or removing one changes the whole skyline.
    std::uint32_t s = 77;
    auto rnd = [&]() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1 << 24);
    };
    const Col layers[3] = {Hex(0x3A3466), Hex(0x28244C), Hex(0x18162E)};
    const float tops[3] = {300, 350, 410};
    // Three layers from back to front, each darker and lower than the last.
    for (int L = 0; L < 3; ++L) {
        float x = -10;
        while (x < img.w) {
            // Widths are 34 to 80 pixels, narrowed by 4 pixels per layer; tops vary up to 40
            // pixels either side of the layer's height.
            float w = 34 + rnd() * 46 - L * 4;
            float top = tops[L] + rnd() * 80 - 40;
            Col c = layers[L] * (0.9f + rnd() * 0.2f);
            // Each building is filled from its top down to the bottom edge.
            for (int y = int(top); y < img.h; ++y)
                for (int xx = int(x); xx < int(x + w); ++xx) img.Set(xx, y, c);
            // Roof details.
            if (rnd() < 0.35f) FillShape(img, Capsule(Pt(x + w / 2, top), Pt(x + w / 2, top - 18), 1.2f), c);
            if (rnd() < 0.3f) FillShape(img, Polygon({Pt(x, top), Pt(x + w / 2, top - 16), Pt(x + w, top)}), c);
            // Lit windows.
            float lit = 0.18f + 0.08f * L;
            for (float wy = top + 8; wy < img.h - 6; wy += 11)
                for (float wx = x + 5; wx < x + w - 6; wx += 8)
                    if (rnd() < lit) {
                        Col wc = Mix(Hex(0xFFD27A), Hex(0xFFF2C0), rnd()) * (0.42f + 0.16f * L);
                        for (int yy = 0; yy < 5; ++yy)
                            for (int xx = 0; xx < 4; ++xx) img.Set(int(wx) + xx, int(wy) + yy, wc);
                    }
            // About three buildings in ten leave a 4-pixel gap after them.
            x += w + (rnd() < 0.3f ? 4 : 0);
        }
    }
    Calm(img, 0.85f, 0.9f);
    return img;
}

// Round 4: desert mesas at dusk.
Image DesertMesas() {
    Image img(556, 556);
    Sky(img, {{0, Hex(0x1E4A78)}, {0.4f, Hex(0x4A8AA8)}, {0.62f, Hex(0xE0A88A)}, {0.75f, Hex(0xF4C88A)}, {1, Hex(0xE8A060)}});
    Clouds(img, 61, 40, 250, Hex(0xFFD6C0), Hex(0x8A6A8A), 0.56f, 0.8f, 0.004f, 0.03f);
    // Flat-topped mesas with banded rock.
    struct Mesa {
        float x0, x1, top, baseY;
        Col c;
    };
    const Mesa mesas[] = {{30, 170, 300, 420, Hex(0xB85A3A)}, {250, 330, 250, 420, Hex(0xC0643E)},
                          {390, 540, 320, 420, Hex(0xA85034)}};
    for (const Mesa& m : mesas) {
        // The rows run to 440, past baseY at 420, so t goes above 1 and the skirt keeps widening.
        // The spread grows from 8 at the top to 68 at baseY.
        for (int y = int(m.top); y < 440; ++y) {
            float t = (y - m.top) / (m.baseY - m.top);
            float spread = 8 + t * t * 60;
            for (int x = int(m.x0 - spread); x < int(m.x1 + spread); ++x) {
                float edge = std::min(x - (m.x0 - spread), (m.x1 + spread) - x);
                float n = Fbm(x * 0.03f, y * 0.03f, 3, 62);
                // Noise erodes the sides: a pixel within n * 10 pixels of the slope's edge is left
                // out.
                if (edge < n * 10) continue;
                float band = 0.5f + 0.5f * std::sin(y * 0.35f + n * 3);
                Col c = m.c * (0.82f + band * 0.18f);
                // lit is 1 at the left edge and 0 at the right, so the mix runs from 0.7 times the
                // colour on the left to 1.15 times on the right.
                float lit = Clamp01((m.x1 + spread - x) / (m.x1 - m.x0 + 2 * spread));
                c = Mix(c * 0.7f, c * 1.15f, 1 - lit);
                img.Set(x, y, c);
            }
        }
    }
    Ridge(img, 63, 450, 25, 0.006f, Hex(0xD88A50), Hex(0xC07040), 2, Hex(0xFFC890), 4);
    Ridge(img, 64, 510, 30, 0.009f, Hex(0xA85A36), Hex(0x84442C), 2, Hex(0xE89A6A), 4);
    // Saguaro silhouettes.
    for (auto [x, h] : {std::pair{90.f, 70.f}, {300.f, 50.f}, {470.f, 85.f}}) {
        // Uses the same noise as the Ridge with seed 64 and 4 octaves, so each cactus stands on
        // that ridge, 6 pixels down.
        float g = 510 - 30 * Fbm(x * 0.009f, 0.5f, 4, 64) + 6;
        Col cc = Hex(0x3E5A32);
        Draw(img, Capsule(Pt(x, g), Pt(x, g - h), 6), Pillow(cc, 5, 0.05f));
        Draw(img, Capsule(Pt(x - 6, g - h * 0.45f), Pt(x - 15, g - h * 0.45f), 4), Pillow(cc, 3, 0.05f));
        Draw(img, Capsule(Pt(x - 15, g - h * 0.45f), Pt(x - 15, g - h * 0.75f), 4), Pillow(cc, 3, 0.05f));
        Draw(img, Capsule(Pt(x + 6, g - h * 0.6f), Pt(x + 13, g - h * 0.6f), 3.5f), Pillow(cc, 3, 0.05f));
        Draw(img, Capsule(Pt(x + 13, g - h * 0.6f), Pt(x + 13, g - h * 0.85f), 3.5f), Pillow(cc, 3, 0.05f));
    }
    Calm(img, 0.75f, 0.82f);
    return img;
}

// Round 5: an aurora over ice mountains and a frozen lake.
Image AuroraIce() {
    Image img(556, 556);
    Sky(img, {{0, Hex(0x050A24)}, {0.5f, Hex(0x0E2250)}, {0.7f, Hex(0x1E3E70)}, {1, Hex(0x20406A)}});
    StarsField(img, 71, 360, 300, 1.0f);
    // Aurora curtains: bright lower hems fading upwards.
    for (int band = 0; band < 3; ++band)
        for (int x = 0; x < img.w; ++x) {
            // Each band's hem wanders by a sine plus noise; the bands sit 55 pixels apart.
            float hem = 150 + band * 55 + 60 * std::sin(x * 0.012f + band * 2.1f) + 30 * Fbm(x * 0.01f, band * 3.f, 4, 72);
            float intensity = 0.5f + 0.5f * Fbm(x * 0.03f, band * 5.f, 3, 73);
            // Covers 170 rows above the hem and 6 rows below it.
            for (int y = std::max(0, int(hem - 170)); y < std::min(img.h, int(hem + 6)); ++y) {
                float up = (hem - y) / 170.f;
                // Full strength at the hem, fading as (1 - up)^2 going up and linearly over the 6
                // rows below.
                float a = (y > hem) ? Clamp01(1 - (y - hem) / 6) : std::pow(1 - up, 2.f);
                a *= intensity * 0.55f;
                Col c = Mix(Hex(0x40FFB0), Hex(0x8060FF), Clamp01(up * 1.2f + band * 0.15f));
                float* p = img.at(x, y);
                // Added to the sky and clamped at 255, as in Glow.
                p[0] = std::min(255.f, p[0] + c.r * a * 0.6f);
                p[1] = std::min(255.f, p[1] + c.g * a * 0.6f);
                p[2] = std::min(255.f, p[2] + c.b * a * 0.6f);
            }
        }
    // The far peaks come first; the second, nearer range then covers them.
    PeakRange(img, {{120, 200, 170}, {420, 180, 190}, {270, 250, 150}, {560, 260, 130}, {-30, 280, 120}},
              452, Hex(0x6A84BC), Hex(0x24345E), Hex(0xBCCBEA), 60, 75);
    PeakRange(img, {{60, 350, 110}, {330, 340, 130}, {520, 365, 100}}, 452, Hex(0x4A64A0), Hex(0x1A2850), Hex(0xA8BCE8), 30, 76);
    // Frozen lake: a mirror of the sky, streaked.
    for (int y = 450; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // Row y mirrors row 2 * 449 - y, so row 450 shows row 448 and row 500 shows row 398.
            int my = std::max(0, 2 * 449 - y);
            Col c = img.Get(x, std::min(my, img.h - 1));
            float streak = Fbm(x * 0.004f, y * 0.3f, 3, 77);
            c = Mix(c * 0.55f, Hex(0x2A4A7A), 0.45f) * (0.9f + streak * 0.25f);
            img.Set(x, y, c);
        }
    // A pale shore line at 50 percent along row 450.
    for (int x = 0; x < img.w; ++x) img.Over(x, 450, Hex(0xC8DCFF), 0.5f);
    Calm(img, 0.85f, 0.92f);
    return img;
}
}  // namespace

// Any k other than 1 to 4, including 0 or 6, gives the aurora scene.
Image RoundBackground(int k) {
    switch (k) {
        case 1: return SunsetHills();
        case 2: return GreenValley();
        case 3: return NightCity();
        case 4: return DesertMesas();
        default: return AuroraIce();
    }
}

// ---- Side panel ----
Image SidePanel() {
    Image img(192, 599);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float n = Fbm(x * 0.05f, y * 0.012f, 4, 90);
            Col c = Mix(Hex(0x1C1A3C), Hex(0x2C2456), float(y) / img.h);
            c = c * (0.88f + n * 0.24f);
            // Brushed sheen.
            c = c + Col{8, 8, 14} * std::sin(x * 0.09f + n * 4);
            img.Set(x, y, c);
        }
    // Bevelled outer border.
    Sdf outer = RoundBox(Pt(96, 299.5f), Pt(93, 296.5f), 10);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float d = outer(x + 0.5f, y + 0.5f);
            // A band 5 pixels deep inside the outline and half a pixel outside it; the sine
            // lightens its middle.
            if (d > -5 && d < 0.5f) {
                float t = Clamp01((d + 5) / 5);
                Col rim = Mix(Hex(0xFFD46A), Hex(0x9A6A20), (x + y * 0.3f) / 400.f);
                img.Over(x, y, rim * (0.7f + 0.4f * std::sin(t * kPi)), Clamp01(0.5f - d) * 0.9f);
            }
        }
    // A dark rounded slot from x0 to x1, h pixels tall starting at y, with a light outline and a
    // raised inner face.
    auto well = [&](float y, float h, float x0 = 14, float x1 = 178) {
        Sdf s = RoundBox(Pt((x0 + x1) / 2, y + h / 2), Pt((x1 - x0) / 2, h / 2), 6);
        Draw(img, s, Flat(Hex(0x0C0A1C)), 1.6f, Hex(0x6A5AA8));
        Draw(img, Grow(s, -1.5f), Pillow(Hex(0x100E26), 4, 0.0f), 0);
    };
    // Gold text centred at x = 96; each label sits 12 pixels above its well.
    auto label = [&](const std::string& t, float cy) {
        Mask m = RenderText(t, 15, "", 1.2f);
        DrawTextArt(img, m, 96, cy, Hex(0xFFF0A0), Hex(0xFF9A1E), 1.5f, Hex(0x1A0C04), 1.5f, 0.6f);
    };
    // Logo at the top.
    {
        Mask m = RenderText("FUSELARK", 26, "", 0.5f);
        DrawTextArt(img, m, 92, 50, Hex(0xFF8A7A), Hex(0xC0141E), 2, kInk, 2.5f);
        DrawBomb(img, 165, 40, 8.5f, true);
    }
    label("BONUS", 98);
    // The bonus well is taller and reaches nearer the edges, from 6 to 186.
    well(110, 44, 6, 186);
    label("SCORE", 180);
    well(192, 30);
    label("LIVES", 259);
    well(271, 30);
    label("ROUND", 333);
    well(345, 30);
    // The hero keeps watch at the bottom.
    {
        Image hero = TitleHeroPicture();
        Image small(128, 128);
        // The hero is downsampled by 2 and placed on a 128 by 128 canvas, then pasted with its
        // left edge at 96 - 64 = 32, centred on the glow.
        Image half = Downsample(hero, 2);
        Paste(small, half, 0, 0);
        Glow(img, Pt(96, 486), 90, Hex(0x5A4AC8), 0.6f);
        Paste(img, small, 96 - 64, 416);
    }
    // Stars are drawn last, over the whole panel.
    StarsField(img, 93, 599, 40, 0.5f);
    return img;
}

// ---- Title backdrop: a turning sunburst of deep blues and violets ----
Image TitleBackdrop() {
    Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            float dx = x + 0.5f - 128, dy = y + 0.5f - 128;
            // Distance from the centre, equal to 1 at the middle of each edge.
            float r = std::sqrt(dx * dx + dy * dy) / 128.f;
            float a = std::atan2(dy, dx);
            // Adding r to the angle bends the rays into a spiral; cos(swirl * 12) gives 12 rays.
            float swirl = a + r * 1.6f;
            float rays = 0.5f + 0.5f * std::cos(swirl * 12);
            rays = Smooth(0.3f, 0.7f, rays);
            Col inner = Mix(Hex(0x3A2A9A), Hex(0x6A3AB8), rays);
            Col outer = Mix(Hex(0x10184A), Hex(0x241C6A), rays);
            Col c = Mix(inner, outer, Smooth(0.0f, 1.0f, r));
            // A central glow: at r = 0.25 it mixes in about 26 percent of the light violet.
            c = Mix(c, Hex(0xC89AFF), std::exp(-r * r * 18) * 0.8f);
            float n = Fbm(x * 0.04f, y * 0.04f, 3, 95);
            c = c * (0.85f + n * 0.3f);
            // Floors the channels at (12, 12, 30).
            c.r = std::max(c.r, 12.f);
            c.g = std::max(c.g, 12.f);
            c.b = std::max(c.b, 30.f);
            img.Set(x, y, c);
        }
    return img;
}

// ---- Title frame: the window's rounded border; the inside in the key colour, black outside ----
Image TitleFrame() {
    Image img(581, 273);
    img.Fill({0, 0, 0});
    const float x0 = 20, x1 = 542, y0 = 9, y1 = 237;  // the inside: x 20..541, y 9..236
    const float border = 8, radius = 20;
    // Half sizes of 261 by 114 around the centre; outer adds the 8-pixel gold border around it.
    Sdf inside = RoundBox(Pt((x0 + x1) / 2, (y0 + y1) / 2), Pt((x1 - x0) / 2, (y1 - y0) / 2), radius);
    Sdf outer = Grow(inside, border);
    // A soft shadow to the lower right, in a dark blue, never pure black.
    Sdf shadow = [outer](float x, float y) { return outer(x - 9, y - 7); };
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float d = shadow(x + 0.5f, y + 0.5f);
            // Shadow reaches 8 pixels outside the moved outline and grows darker further in, with
            // alpha at most 0.9.
            if (d < 8) img.Set(x, y, Hex(0x0A0A24), Clamp01((8 - d) / 10) * 0.9f);
        }
    const Col gold = {255, 198, 0};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float di = inside(x + 0.5f, y + 0.5f);
            float dout = outer(x + 0.5f, y + 0.5f);
            // The preview in main.cpp skips exactly (0, 0, 100) when laying the frame over the
            // backdrop, so any blended pixel here would show as a fringe.
            if (di <= -0.5f) {
                img.Set(x, y, {0, 0, 100});  // exactly the key colour, no blending
            } else if (dout < 0.5f) {
                // Only the outer edge of the border is antialiased.
                float cov = Clamp01(0.5f - dout);
                img.Over(x, y, gold, cov);
                if (di < 0.5f) img.Set(x, y, gold);  // the inner edge stays hard: pure gold or pure key
            }
        }
    return img;
}

// ---- Bonus screen picture: a medallion; the texts stand on its lower half ----
Image BonusScreenPicture() {
    Image img(500, 500);
    V2 c = Pt(250, 250);  // the texts of the screen stand on the disc: keep it wide
    // Rays behind the medallion.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
            float r = std::sqrt(dx * dx + dy * dy);
            // Rays are drawn only in the ring from 170 to 249 pixels from the centre.
            if (r > 249 || r < 170) continue;
            float a = std::atan2(dy, dx);
            // 16 rays, each a narrowed lobe of cos(a * 16).
            float ray = Smooth(0.55f, 0.75f, 0.5f + 0.5f * std::cos(a * 16));
            // The rays fade out over the outer 30 pixels.
            float fade = Clamp01((249 - r) / 30);
            if (ray * fade > 0.01f) img.Over(x, y, Mix(Hex(0xFF6A1E), Hex(0xFFC83A), ray), ray * fade);
        }
    Draw(img, Circle(c, 229), Pillow(Hex(0xFFC22E), 14, 0.9f), 3, Hex(0x3A2004));
    // Inner disc, deep violet, lighter to the top.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            float d = Len(Pt(x + 0.5f, y + 0.5f) - c);
            if (d > 213) continue;
            // t runs from 0 at the top of the disc to 1 at its bottom.
            float t = (y - (c.y - 213)) / 426.f;
            Col col = Mix(Hex(0x3A2A8A), Hex(0x140E3A), t);
            // A faint lighter ring around radius 165.
            col = Mix(col, Hex(0x6A4AC8), std::exp(-std::pow((d - 165) / 60.f, 2)) * 0.15f);
            img.Over(x, y, col, Clamp01(213 - d + 0.5f));
        }
    // A thin dark ring between radii 210 and 214 at the disc's edge.
    FillShape(img, Subtract(Circle(c, 214), Circle(c, 210)), Hex(0x7A4A10));
    // Ring of little bombs on the gold.
    for (int i = 0; i < 16; ++i) {
        // The half-step offset puts the 16 positions at 11.25, 33.75 degrees and so on, on a
        // circle of radius 221.
        float a = (i * 22.5f + 11.25f) * kPi / 180;
        V2 p = c + Pt(std::cos(a) * 221, std::sin(a) * 221);
        // With y pointing down, a negative sine is the upper half: the six positions from 213.75
        // to 326.25 degrees are skipped, so ten bombs are drawn.
        if (std::sin(a) < -0.55f) continue;  // leave the top free for the title
        Draw(img, Circle(p, 4.5f), Pillow(Hex(0xE2262E), 3, 0.8f), 1.0f);
    }
    // A dark ribbon across the bottom of the ring, for the line that says how to go on.
    Draw(img, RoundBox(Pt(255, 450), Pt(192, 18), 9), Pillow(Hex(0x241A4C), 6, 0.1f), 2.5f, Hex(0x7A4A10));
    // Title: BONUS! with two fire bombs.
    Mask m = RenderText("BONUS!", 64, "", 1);
    DrawTextArt(img, m, 250, 140, Hex(0xFFF2A0), Hex(0xFF7A1E), 4, Hex(0x2A0A04), 5, 0.8f);
    Mask m2 = RenderText("FIRE BOMBS", 22, "", 2);
    DrawTextArt(img, m2, 250, 86, Hex(0xFFFFFF), Hex(0xFFB0A0), 2, Hex(0x2A0A04), 2, 0.3f);
    for (float sx : {-1.f, 1.f}) {
        // Bombs at x = 90 and x = 410, beside the title.
        V2 b = Pt(250 + sx * 160, 150);
        Glow(img, b + Pt(10, -22), 28, Hex(0xFF8A2A), 0.9f);
        DrawBomb(img, b.x, b.y, 22, true);
    }
    // Make sure nothing outside the medallion is left near-black but not black: clear faint pixels.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            float* p = img.at(x, y);
            // Zeroes all four channels wherever the fourth is below 0.04.
            if (p[3] < 0.04f) p[0] = p[1] = p[2] = p[3] = 0;
        }
    return img;
}

}  // namespace pics
