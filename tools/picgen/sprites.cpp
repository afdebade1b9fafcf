// Sheets and small pictures: tiles, bombs and fuse, the enemies, power ball, frightened face,
// the dizzy birds, points popups, glows, the star and the bonus meter.
#include <cmath>
#include <string>

#include "pictures.h"

namespace pics {
using namespace art;

namespace {
V2 Pt(float x, float y) { return {x, y}; }

Image Cell(int size = 32) { return Image(size, size); }

// A small four-pointed twinkle.
void Twinkle(Image& img, V2 c, float r, Col col, float opacity = 1) {
    FillShape(img, Star(c, r, r * 0.22f, 4, 0), col, opacity);
    FillShape(img, Circle(c, r * 0.3f), Col{255, 255, 255}, opacity);
}
}  // namespace

// Stroke width grows with the radius but never drops below 0.9; at r = 10.5 it is 0.945. The parts
// are drawn back to front: the fuse cord first, so the body covers its root, then the body, then
// the cap on top.
void DrawBomb(Image& img, float cx, float cy, float r, bool spark) {
    float st = std::max(0.9f, r * 0.09f);
    // Fuse: a short cord from the cap, curling up and to the right.
    V2 cap = Pt(cx + r * 0.62f, cy - r * 0.74f);
    // Each fuse point is offset from the one before, scaled by r. For the tile bomb (12.5, 18.5,
    // 10.5), cap is (19.0, 10.7), f1 is (21.3, 7.6), f2 is (21.8, 4.6) and f3 is (21.3, 2.5).
    V2 f1 = cap + Pt(r * 0.22f, -r * 0.30f), f2 = f1 + Pt(r * 0.05f, -r * 0.28f), f3 = f2 + Pt(-r * 0.05f, -r * 0.2f);
    Paint cord = Pillow(Hex(0xC9A36A), r * 0.08f, 0.2f);
    // Three capsules chain cap to f1 to f2 to f3, so the cord bends at each point.
    for (auto [a, b] : {std::pair{cap, f1}, {f1, f2}, {f2, f3}}) Draw(img, Capsule(a, b, r * 0.1f), cord, st);
    Draw(img, Circle(Pt(cx, cy), r), Pillow(Hex(0xE2262E), r * 0.75f, 0.9f), st);
    // Metal cap.
    Draw(img, Ellipse(cap, r * 0.34f, r * 0.24f, 38), Pillow(Hex(0x9AA0B4), r * 0.15f, 0.6f), st);
    // The spark sits on the fuse end f3: a half-transparent orange disc under a yellow twinkle.
    if (spark) {
        FillShape(img, Circle(f3, r * 0.42f), Hex(0xFF8A1E), 0.55f);
        Twinkle(img, f3, r * 0.45f, Hex(0xFFE35A));
    }
}

// ---- Tile sheet ----
namespace {
// Even numbers get a blue face and white digits; the others get a near-black face and grey digits.
void NumberTile(Image& img, int n, bool blue) {
    Col bg = blue ? Hex(0x1F3C9A) : Hex(0x0A0A12);
    Draw(img, RoundBox(Pt(16, 16), Pt(14.5f, 14.5f), 3), Pillow(bg, 3, 0.1f), 1.0f, blue ? Hex(0x0C1438) : Hex(0x50505C));
    // Numbers of 100 and up use the smaller text size so three digits fit in the 32-pixel cell.
    Mask m = RenderText(std::to_string(n), n >= 100 ? 11.5f : 14.f);
    // The text is centred by integer halving of the mask size. The shadow is the same mask drawn
    // one pixel down and right, before the digits.
    int x = 16 - m.w / 2, y = 16 - m.h / 2;
    DrawTextPlain(img, m, x + 1, y + 1, Hex(0x05050A), 0.8f);
    DrawTextPlain(img, m, x, y, blue ? Hex(0xFFFFFF) : Hex(0xD8D8E4));
}

// One solid block cell; the block continues beyond the cell on its connected sides.
void BlockTile(Image& img, Col c, bool up, bool down, bool left, bool right, int seed) {
    // On a connected side the box edge moves out to -20 or 52, so the 7.5 corner rounding falls
    // outside the cell and the block runs straight to the neighbour tile. Free sides stay 1.2
    // inside the cell edge.
    float x0 = left ? -20 : 1.2f, x1 = right ? 52 : 30.8f, y0 = up ? -20 : 1.2f, y1 = down ? 52 : 30.8f;
    Sdf s = RoundBox(Pt((x0 + x1) / 2, (y0 + y1) / 2), Pt((x1 - x0) / 2, (y1 - y0) / 2), 7.5f);
    Paint p = Pillow(c, 7, 0.35f);
    // Texture noise scales the colour by 1 + 0.14 times the noise offset from 0.5. Each tile
    // passes its own seed.
    p.pattern = [c, seed](float x, float y) {
        float n = Fbm(x * 0.18f, y * 0.18f, 3, seed) - 0.5f;
        return c * (1 + n * 0.14f);
    };
    Draw(img, s, p, 1.0f);
    // Inset panel: a bevelled groove that runs along the block.
    Sdf inner = Grow(s, -6.0f);
    Paint q = Pillow(c * 0.86f, 3, 0.15f);
    q.pattern = p.pattern;
    Draw(img, inner, q, 0.f);
    // This loop darkens a thin line along the panel edge to give the groove. Alpha peaks at 0.55
    // where the distance is -0.2, just inside the edge, and drops to zero when |d + 0.2| reaches
    // 0.625. For example, d = 0.3 gives (1 - 0.8) * 0.55 = 0.11.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = inner(x + 0.5f, y + 0.5f);
            float a = Clamp01(1 - std::fabs(d + 0.2f) * 1.6f) * 0.55f;
            img.Over(x, y, c * 0.35f, a);
        }
}
}  // namespace

// The sheet is a 16 by 16 grid of 32-pixel cells. `put` maps a cell index to its column (index %
// 16) and row (index / 16). For example, cell 70 lands at (192, 128).
Image TileSheet() {
    Image sheet(512, 512);
    auto put = [&](int cell, const Image& tile) { Paste(sheet, tile, (cell % 16) * 32, (cell / 16) * 32); };
    // Cells 1 to 15 get number tiles; cell 0 is never written.
    for (int n = 1; n <= 15; ++n) {
        Image t = Cell();
        NumberTile(t, n, n % 2 == 0);
        put(n, t);
    }
    Image bomb = Cell();
    DrawBomb(bomb, 12.5f, 18.5f, 10.5f, true);  // fuse tip at (21.3, 2.5), where the fuse sheet's spark lands
    // Cells 16 through 63, rows 1 to 3, all hold the same lit-fuse bomb.
    for (int n = 16; n <= 63; ++n) put(n, bomb);

    struct Set {
        Col c;
        int col, row;
    };
    // Each set is a block colour plus the top-left cell of its 4 by 3 area. The four sets on row 4
    // fill rows 4 to 6 completely; the purple set takes columns 0 to 3 of rows 7 to 9.
    const Set sets[5] = {{Hex(0xF08A2A), 0, 4}, {Hex(0x4CC24A), 4, 4}, {Hex(0xE0403C), 8, 4},
                         {Hex(0x3F78E6), 12, 4}, {Hex(0x9A56E0), 0, 7}};
    // Connections (up, down, left, right) of the 4 x 3 cells of a set.
    const bool conn[3][4][4] = {
        {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 0}, {1, 1, 0, 1}},
        {{1, 1, 0, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {1, 1, 1, 0}},
        {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 0}, {0, 0, 1, 0}},
    };
    // The seed rises once per block tile, so the 60 tiles get seeds 5 to 64 and each shows
    // different noise.
    int seed = 5;
    for (const Set& s : sets)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                Image t = Cell();
                // k indexes the connection table as up, down, left, right, matching BlockTile's
                // parameter order.
                const bool* k = conn[r][c];
                BlockTile(t, s.c, k[0], k[1], k[2], k[3], seed++);
                put((s.row + r) * 16 + s.col + c, t);
            }
    // The rest of rows 7 to 11 gets number tiles labelled with their own cell index. The purple
    // set's columns 0 to 3 on rows 7 to 9 are skipped. The first such tile is cell 116 (row 7,
    // column 4).
    for (int row = 7; row <= 11; ++row)
        for (int col = 0; col < 16; ++col) {
            if (row <= 9 && col < 4) continue;
            int n = row * 16 + col;
            Image t = Cell();
            NumberTile(t, n, n % 2 == 0);
            put(n, t);
        }
    // Only the top pixel row of row 12 is touched: a blue line across every other cell, starting
    // at column 0.
    for (int col = 0; col < 16; col += 2)
        for (int x = 0; x < 32; ++x) sheet.Set(col * 32 + x, 12 * 32, Hex(0x2F5CE0));
    return sheet;
}

// ---- Fuse ----
Image FuseSheet() {
    // Eight 32-pixel frames fill x 0 to 255.
    Image sheet(260, 32);
    for (int f = 0; f < 8; ++f) {
        Image c = Cell();
        V2 o = Pt(21.3f, 10.5f);  // 8 pixels above the bomb tile's fuse tip
        // The phase steps by a quarter pi, so the eight frames cover one full sine cycle and the
        // flicker loops.
        float ph = f * kPi / 4;
        // Flame glow.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float d = Len(Pt(x + 0.5f, y + 0.5f) - o);
                // A compact glow that ends in pure black, so no dark square shows around the spark.
                float r = 8.5f + std::sin(ph) * 1.2f;
                // Alpha falls from 1 at the centre to 0 at the radius. The colour moves from
                // red-orange at the rim toward yellow at the centre, and opacity is boosted by 1.3
                // but capped at 1.
                float a = d < r ? std::pow(1 - d / r, 1.6f) : 0.f;
                if (a > 0) c.Over(x, y, Mix(Hex(0xFF6A20), Hex(0xFFC040), a), std::min(1.f, a * 1.3f));
            }
        // Rays of sparks.
        for (int i = 0; i < 7; ++i) {
            // Angles here are degrees: 51.4 is about 360/7, which spreads seven rays around. The
            // whole spray turns 23 degrees per frame, and odd rays are shifted 11 degrees.
            float ang = i * 51.4f + f * 23.f + (i % 2) * 11;
            // Each ray's length varies between 5.5 and 9 pixels, out of step with its neighbours
            // through the i * 1.7 term.
            float len = 5.5f + 3.5f * (0.5f + 0.5f * std::sin(ph * 2 + i * 1.7f));
            V2 d = Rot(Pt(0, -1), ang);
            FillShape(c, TaperCapsule(o + d * 1.5f, o + d * len, 0.9f, 0.25f), Hex(0xFFE066));
        }
        Twinkle(c, o, 4.2f + (f % 2) * 0.8f, Hex(0xFFF2A0));
        FillShape(c, Circle(o, 1.8f), Hex(0xFFFFFF));
        // Small twinkles that come and go.
        for (int i = 0; i < 3; ++i) {
            // These twinkle angles are turned into radians by hand for cos and sin. The 0.8 factor
            // flattens their orbit vertically.
            float a = (i * 137.f + f * 47.f) * kPi / 180;
            float r = 6.5f + ((f + i) % 3) * 1.2f;
            V2 p = o + Pt(std::cos(a) * r, std::sin(a) * r * 0.8f);
            // The twinkle size alternates by frame, and every fourth frame-plus-index combination
            // dims one to 0.4 so it seems to fade.
            Twinkle(c, p, 1.6f + ((f + i) % 2), Hex(0xFFF6C0), ((f + i) % 4 == 3) ? 0.4f : 1.f);
        }
        Paste(sheet, c, 32 * f, 0);
    }
    return sheet;
}

// ---- Enemies ----
namespace {
const Col kWhite = Hex(0xF2F4FA);
const Col kRed = Hex(0xE6303A);
const Col kGrey = Hex(0x8E94A8);

Image WalkerFrame(int f, bool left, bool air) {
    Image c = Cell();
    float dir = left ? -1 : 1;
    // Walking frames bob up one pixel on odd frames; airborne frames sit 1.5 pixels higher.
    float bob = air ? -1.5f : ((f % 2) ? -1.0f : 0.f);
    V2 body = Pt(16, 16 + bob);
    // Feet.
    static const float step[4] = {3.5f, 0.5f, -3.f, 0.5f};
    for (int side = 0; side < 2; ++side) {
        float s = side ? -1.f : 1.f;
        // The second foot reads the step table two entries later, half a cycle apart. In air the
        // feet splay to fixed offsets of plus and minus 4.
        float off = air ? (side ? -4.f : 4.f) : step[(f + side * 2) % 4] * dir;
        // A foot whose step offset is under 1 (the 0.5 entries) is lifted 1.2 pixels. In air both
        // feet hang 1.7 pixels lower.
        float lift = air ? 2.2f : (std::fabs(step[(f + side * 2) % 4]) < 1 ? -1.2f : 0.f);
        V2 foot = Pt(16 + off + s * 0.5f, 28.2f + lift + (air ? -0.5f : 0));
        Draw(c, Capsule(Pt(16 + s * 3.5f, 23 + bob), foot, 1.4f), Pillow(kGrey, 1.2f), 0.9f);
        Draw(c, Ellipse(foot + Pt(dir * 1.0f, 0.6f), 3.0f, 1.8f), Pillow(side ? kWhite * 0.8f : kWhite, 1.5f, 0.5f), 0.9f);
    }
    // Antenna.
    Draw(c, Capsule(body + Pt(-dir * 2, -10), body + Pt(-dir * 3.5f, -14.5f + (f % 2) * 0.6f), 0.6f), Flat(kGrey), 0.9f);
    Draw(c, Circle(body + Pt(-dir * 3.5f, -14.5f + (f % 2) * 0.6f), 1.6f), Pillow(kRed, 1, 0.8f), 0.9f);
    // Round body.
    Draw(c, Circle(body, 10.5f), Pillow(kWhite, 8, 0.7f), 1.0f);
    // Visor band and red eyes looking ahead.
    Sdf ball = Circle(body, 10.5f);
    // The visor is clipped to the body shrunk by 0.8, so it stays inside the outline.
    Draw(c, Intersect(RoundBox(body + Pt(dir * 3.5f, -1.5f), Pt(8.5f, 3.6f), 3.4f), Grow(ball, -0.8f)), Pillow(Hex(0x2A2E44), 2, 0.5f), 0);
    // Both eyes sit on the facing side, 2.5 and 7.5 pixels ahead of centre. Each is a faint red
    // halo under a brighter pupil.
    for (float e : {0.f, 5.f}) {
        V2 eye = body + Pt(dir * (2.5f + e), -1.5f);
        FillShape(c, Circle(eye, 2.6f), Hex(0xFF2020), 0.35f);
        Draw(c, Circle(eye, 1.6f), Pillow(Hex(0xFF3A3A), 1.2f, 0.9f), 0);
    }
    if (air) {
        // Little arms flung up in surprise.
        for (float s : {-1.f, 1.f}) Draw(c, Capsule(body + Pt(s * 9.5f, 1), body + Pt(s * 13.f, -5.5f), 1.3f), Pillow(kWhite, 1.2f), 0.9f);
    }
    return c;
}

Image BouncerFrame(int f, bool left) {
    Image c = Cell();
    float dir = left ? -1 : 1;
    static const float squash[4] = {1.0f, 0.88f, 1.0f, 1.1f};
    // The squash table is indexed by f directly, so f must be 0 to 3.
    float sq = squash[f];
    // A flattened frame is drawn lower: sq = 0.88 puts the body at y 24.98, and sq = 1.1 at 24.1.
    // The ellipse width is divided by the square root of sq, so it spreads as it flattens.
    float bodyY = 24.5f + (1 - sq) * 4;
    V2 body = Pt(16, bodyY);
    // White body.
    Draw(c, Ellipse(body, 8.5f / std::sqrt(sq), 6.2f * sq), Pillow(kWhite, 5, 0.7f), 1.0f);
    // Eyes on the body, looking ahead.
    for (float e : {-2.2f, 2.2f}) {
        V2 eye = body + Pt(dir * 2.2f + e, -0.6f);
        Draw(c, Ellipse(eye, 1.7f, 2.1f), Flat(Hex(0xFFFFFF)), 0.7f);
        FillShape(c, Circle(eye + Pt(dir * 0.6f, 0.2f), 1.0f), Hex(0x1A1A2A));
    }
    // Striped cone on top, leaning with the motion.
    float lean = dir * (6 + f * 2.f);
    V2 baseL = body + Pt(-7.f, -4.5f * sq), baseR = body + Pt(7.f, -4.5f * sq);
    V2 tip = body + Rot(Pt(0, -20.5f * sq), lean);
    Sdf cone = Polygon({baseL, baseR, tip});
    Draw(c, cone, Pillow(kWhite, 3, 0.5f), 1.0f);
    Paint stripes = Pillow(kRed, 3, 0.5f);
    // The stripe field measures how far a point is along the cone's axis: 0 at the base midpoint,
    // 1 at the tip. That value is repeated 3.5 times and shifted a quarter band per frame, so the
    // stripes crawl. The first half of each period returns a negative value and the second half a
    // positive one, scaled back to pixels by the band length. For example, at t = 0.1 and f = 0, m
    // = 0.35, giving -0.15 * len / 3.5.
    Sdf bands = [=](float x, float y) {
        // Bands across the cone's axis.
        V2 axis = tip - (baseL + baseR) * 0.5f;
        float len = Len(axis);
        V2 n = axis * (1 / len);
        float t = Dot(Pt(x, y) - (baseL + baseR) * 0.5f, n) / len;
        float m = std::fmod(t * 3.5f + f * 0.25f, 1.f);
        return (m < 0.5f ? (0.25f - std::fabs(m - 0.25f)) : -(0.25f - std::fabs(m - 0.75f))) * -len / 3.5f;
    };
    // The bands are clipped to the cone shrunk by 0.2, so red stays inside the white outline.
    Draw(c, Intersect(Grow(cone, -0.2f), bands), stripes, 0);
    Draw(c, Circle(tip, 1.6f), Pillow(kWhite, 1, 0.8f), 0.9f);
    return c;
}

Image ChaserFrame(int f, int dir) {  // dir 0 left, 1 right, 2 up/down (front)
    Image c = Cell();
    static const float flap[4] = {-35, -5, 25, -5};
    // Wing angles per frame: up at -35, mid at -5, down at 25, then mid again.
    float a = flap[f % 4];
    V2 body = Pt(16, 17 + ((f % 2) ? 0.6f : -0.4f));
    if (dir == 2) {
        for (float s : {-1.f, 1.f}) {
            std::vector<V2> wing;
            for (V2 v : {Pt(2, -2), Pt(14.5f, -6), Pt(13, 0), Pt(11, -1), Pt(9.5f, 3), Pt(6, 1.5f), Pt(2, 4)})
                wing.push_back(body + Rot(Pt(v.x * s, v.y), -a * s));
            Draw(c, Polygon(wing), Pillow(kWhite * 0.94f, 2.5f, 0.3f), 1.0f);
            Draw(c, Capsule(body + Rot(Pt(6 * s, -2.5f), -a * s), body + Rot(Pt(11.5f * s, -4.5f), -a * s), 0.9f), Flat(kRed), 0);
        }
        Draw(c, Ellipse(body, 6.5f, 8.5f), Pillow(kWhite, 5, 0.6f), 1.0f);
        for (float s : {-1.f, 1.f}) {
            Draw(c, Polygon({body + Pt(s * 1.0f, -3), body + Pt(s * 5.2f, -4.5f), body + Pt(s * 4.0f, -0.8f)}), Flat(kRed), 0);
            FillShape(c, Circle(body + Pt(s * 3.2f, -2.3f), 0.9f), Hex(0x1A1A2A));
        }
        Draw(c, Polygon({body + Pt(-1.5f, 1.5f), body + Pt(1.5f, 1.5f), body + Pt(0, 4.0f)}), Pillow(Hex(0xFFB02E), 1, 0.5f), 0.8f);
        for (float s : {-1.f, 1.f}) Draw(c, Capsule(body + Pt(s * 2, 8), body + Pt(s * 2.5f, 11.5f), 1.0f), Flat(kRed), 0.8f);
        return c;
    }
    float d = dir == 1 ? 1.f : -1.f;
    // Back wing, body, front wing.
    auto wing = [&](float shade, float extra) {
        std::vector<V2> w;
        for (V2 v : {Pt(3, -1), Pt(-4, -9), Pt(-9.5f, -10.5f), Pt(-7.5f, -6.5f), Pt(-12, -5), Pt(-8, -2.5f), Pt(-10.5f, 1), Pt(-2, 2)})
            w.push_back(body + Rot(Pt(v.x * d, v.y), (a + extra) * d));
        Draw(c, Polygon(w), Pillow(kWhite * shade, 2.5f, 0.3f), 1.0f);
        Draw(c, Capsule(body + Rot(Pt(-3 * d, -3.5f), (a + extra) * d), body + Rot(Pt(-8.5f * d, -8.5f), (a + extra) * d), 0.9f), Flat(kRed * shade), 0);
    };
    // The back wing is drawn before the body and the front wing after everything, so the body sits
    // between them.
    wing(0.75f, -20);
    Draw(c, Ellipse(body + Pt(-d * 1, 1), 8.5f, 6.0f, d * -8), Pillow(kWhite, 5, 0.6f), 1.0f);
    // Tail feathers.
    Draw(c, Polygon({body + Pt(-d * 7, 2), body + Pt(-d * 13, 0.5f), body + Pt(-d * 12, 5), body + Pt(-d * 7, 5)}), Pillow(kWhite * 0.9f, 2), 0.9f);
    // Head with a red mask and a beak.
    V2 head = body + Pt(d * 6.5f, -4);
    Draw(c, Circle(head, 5.0f), Pillow(kWhite, 4, 0.7f), 1.0f);
    Draw(c, Intersect(RoundBox(head + Pt(d * 1.5f, -0.8f), Pt(4.5f, 1.6f), 1.5f), Circle(head, 4.6f)), Flat(kRed), 0);
    FillShape(c, Circle(head + Pt(d * 2.3f, -0.8f), 1.0f), Hex(0x1A1A2A));
    FillShape(c, Circle(head + Pt(d * 2.0f, -1.2f), 0.4f), Hex(0xFFFFFF));
    Draw(c, Polygon({head + Pt(d * 3.8f, 0.2f), head + Pt(d * 7.8f, 1.6f), head + Pt(d * 3.6f, 2.8f)}), Pillow(Hex(0xFFB02E), 1, 0.5f), 0.9f);
    // Red marks on the breast.
    for (int i = 0; i < 2; ++i) Draw(c, Capsule(body + Pt(d * (1 + i * 2.5f), 3), body + Pt(d * (2 + i * 2.5f), 5.5f), 0.75f), Flat(kRed), 0);
    wing(1.0f, 0);
    return c;
}

Image HomerFrame(int f) {
    Image c = Cell();
    V2 base = Pt(16, 22.5f + ((f % 2) ? -0.7f : 0));
    // Red feet, stepping.
    static const float step[4] = {-1.5f, 0, 1.5f, 0};
    for (float s : {-1.f, 1.f}) {
        // The right foot reads two steps ahead of the left, and a foot with zero offset is raised
        // 0.8 pixels.
        float o = step[(f + (s > 0 ? 2 : 0)) % 4];
        V2 foot = Pt(16 + s * 5.5f + o, 27.4f - (o == 0 ? 0.8f : 0));
        Draw(c, Capsule(Pt(16 + s * 5.0f, 23.0f), foot, 1.3f), Pillow(kGrey, 1.0f, 0.3f), 0.9f);
        Draw(c, Ellipse(foot + Pt(0, 0.8f), 3.6f, 2.2f), Pillow(kRed, 1.6f, 0.6f), 1.0f);
    }
    // Dome.
    Sdf dome = Intersect(Ellipse(base, 12.5f, 15.5f), RoundBox(Pt(16, base.y - 8), Pt(14, 8.5f), 0.1f));
    Draw(c, dome, Pillow(kWhite, 7, 0.8f), 1.0f);
    // Red band around the base with studs that travel.
    Sdf band = Intersect(Grow(dome, 0.0f), RoundBox(Pt(16, base.y - 2.3f), Pt(14, 2.5f), 0.1f));
    Draw(c, band, Pillow(kRed, 2, 0.5f), 0.9f);
    for (int i = 0; i < 4; ++i) {
        // Studs wrap within x 6 to 26. For i = 3 and f = 3: 19.5 + 4.8 = 24.3, fmod 20 gives 4.3,
        // so x = 10.3.
        float x = 6 + std::fmod(i * 6.5f + f * 1.6f, 20.f);
        FillShape(c, Circle(Pt(x, base.y - 2.3f), 0.9f), Hex(0xFFD0C8), 0.9f);
    }
    // A dark eye slit with a glowing pupil sweeping across.
    Draw(c, RoundBox(Pt(16, base.y - 9), Pt(7, 1.9f), 1.8f), Flat(Hex(0x20243A)), 0.8f);
    // The look table is indexed by f directly, so f must be 0 to 3.
    static const float look[4] = {-4, -1.5f, 2.5f, 0};
    FillShape(c, Circle(Pt(16 + look[f], base.y - 9), 2.4f), Hex(0xFF3030), 0.4f);
    FillShape(c, Circle(Pt(16 + look[f], base.y - 9), 1.3f), Hex(0xFF5A4A));
    return c;
}
}  // namespace

// Frames 0 to 3 walk right, 4 to 7 walk left, 8 is airborne facing right and 9 airborne facing
// left.
Image WalkerSheet() {
    Image s(320, 32);
    for (int f = 0; f < 4; ++f) {
        Paste(s, WalkerFrame(f, false, false), 32 * f, 0);
        Paste(s, WalkerFrame(f, true, false), 32 * (4 + f), 0);
    }
    Paste(s, WalkerFrame(0, false, true), 256, 0);
    Paste(s, WalkerFrame(1, true, true), 288, 0);
    return s;
}

// Frames 0 to 3 face right and 4 to 7 face left; only x 0 to 255 receives frames.
Image BouncerSheet() {
    Image s(320, 32);
    for (int f = 0; f < 4; ++f) {
        Paste(s, BouncerFrame(f, false), 32 * f, 0);
        Paste(s, BouncerFrame(f, true), 32 * (4 + f), 0);
    }
    return s;
}

Image ChaserSheet() {
    Image s(320, 32);
    for (int f = 0; f < 4; ++f) {
        Paste(s, ChaserFrame(f, 0), 32 * f, 0);
        Paste(s, ChaserFrame(f, 1), 32 * (4 + f), 0);
    }
    // The two front-view frames use flap angles -35 and 25, wings up and wings down.
    Paste(s, ChaserFrame(0, 2), 256, 0);
    Paste(s, ChaserFrame(2, 2), 288, 0);
    return s;
}

Image HomerSheet() {
    Image s(128, 32);
    for (int f = 0; f < 4; ++f) Paste(s, HomerFrame(f), 32 * f, 0);
    return s;
}

Image PowerBallSheet() {
    Image s(800, 32);
    Mask p = RenderText("P", 17);
    for (int f = 0; f < 24; ++f) {
        Image c = Cell();
        // Hue steps 1/24 per frame, so the colour runs once around the wheel over the 24 frames.
        Col col = Hsv(f / 24.f, 0.85f, 1.0f);
        V2 o = Pt(16, 16);
        FillShape(c, Circle(o, 14.5f), col, 0.25f);
        Draw(c, Circle(o, 12.5f), Pillow(col, 9, 1.0f), 1.0f);
        // A light ring that turns.
        float a = f * 15.f;
        // A 70-degree triangle wedge cuts an arc from the ring between radii 9.3 and 11. Its far
        // edge lies 16 * cos 35°, about 13.1, from the centre, beyond the ring, so the arc is cut
        // whole. At 15 degrees per frame, 24 frames make one full turn.
        Draw(c, Intersect(Subtract(Circle(o, 11.f), Circle(o, 9.3f)), Polygon({o, o + Rot(Pt(0, -16), a), o + Rot(Pt(0, -16), a + 70)})),
             Flat(Mix(col, Col{255, 255, 255}, 0.6f)), 0);
        // The letter is drawn on its own layer so the outline pass outlines only the "P", not the
        // ball.
        Image letter(32, 32);
        DrawTextPlain(letter, p, 16 - p.w / 2, 15 - p.h / 2, Hex(0xFFFFFF));
        Outline(letter, kInk, 1.0f);
        Paste(c, letter, 0, 0);
        Paste(s, c, 32 * f, 0);
    }
    return s;
}

Image FrightenedSheet() {
    Image s(320, 32);
    for (int f = 0; f < 4; ++f) {
        Image c = Cell();
        // Odd frames shift the face 0.8 pixels right or left, and the face ellipse alternately
        // widens and narrows by 0.4.
        float wob = (f == 1) ? 0.8f : (f == 3 ? -0.8f : 0.f);
        V2 o = Pt(16 + wob, 16.5f);
        Draw(c, Ellipse(o, 12.5f + (f % 2) * 0.4f, 12.f - (f % 2) * 0.4f), Pillow(Hex(0xFFD21E), 8, 0.8f), 1.0f);
        // Wide eyes, looking around.
        static const float look[4] = {0, 0.8f, 0, -0.8f};
        for (float sx : {-1.f, 1.f}) {
            V2 e = o + Pt(sx * 4.3f, -3.8f);
            Draw(c, Ellipse(e, 2.6f, 3.3f), Flat(Hex(0xFFFFFF)), 0.9f);
            FillShape(c, Circle(e + Pt(look[f], 0.6f), 1.4f), Hex(0x1A1A2A));
        }
        // Big grin with teeth.
        Sdf mouth = Intersect(Ellipse(o + Pt(0, 3.2f), 8.2f, 6.f), RoundBox(o + Pt(0, 7), Pt(9, 3.8f), 0.1f));
        Draw(c, mouth, Flat(Hex(0x7A1426)), 1.0f);
        // Seven teeth, 2.1 pixels apart, are clipped to the mouth shrunk by 0.3, leaving a dark
        // rim around them.
        for (int t = -3; t <= 3; ++t)
            Draw(c, Intersect(RoundBox(o + Pt(t * 2.1f, 4.4f), Pt(0.8f, 1.3f), 0.4f), Grow(mouth, -0.3f)), Flat(Hex(0xFFFFF4)), 0);
        // Sweat drop.
        if (f % 2 == 0) Draw(c, Ellipse(o + Pt(10.5f, -7 + f * 1.5f), 1.4f, 2.0f), Pillow(Hex(0x8FD8FF), 1, 0.8f), 0.8f);
        Paste(s, c, 32 * f, 0);
    }
    return s;
}

Image DizzyStarSheet() {
    Image s(160, 16);
    // Wing tip per frame: up, level, down, level, up.
    static const V2 tips[5] = {{3.8f, 1.2f}, {1.6f, 6.4f}, {4.2f, 14.2f}, {1.6f, 7.4f}, {4.4f, 1.6f}};
    // Frames 0 to 4 face right. Frames 5 to 9 reuse the same points mirrored by P (x becomes 16 -
    // x), so they face left.
    for (int half = 0; half < 2; ++half)
        for (int f = 0; f < 5; ++f) {
            Image c(16, 16);
            bool left = half == 1;
            auto P = [&](float x, float y) { return left ? Pt(16 - x, y) : Pt(x, y); };
            const Col white = Hex(0xFAFBFF), orange = Hex(0xFF9418);
            // Tail.
            Draw(c, Polygon({P(4.0f, 8.6f), P(0.8f, 6.6f), P(1.0f, 10.8f)}), Pillow(white * 0.9f, 1, 0.2f), 0.8f);
            // Body and head.
            Draw(c, Union(Ellipse(P(7.4f, 9.2f), 4.5f, 3.4f), Circle(P(11.0f, 6.6f), 2.9f)), Pillow(white, 2.2f, 0.6f), 0.85f);
            // Beak and eye.
            Draw(c, Polygon({P(13.3f, 5.7f), P(15.7f, 6.9f), P(13.3f, 8.1f)}), Flat(orange), 0.7f);
            FillShape(c, Circle(P(11.7f, 6.0f), 0.75f), Hex(0x141420));
            // Wing, flapping.
            V2 t = tips[f];
            Draw(c, Polygon({P(5.6f, 8.4f), P(t.x, t.y), P(t.x + 3.0f, t.y + 0.6f), P(10.4f, 8.8f)}),
                 Pillow(Hex(0xE4E8F4), 1.2f, 0.3f), 0.8f);
            Paste(s, c, 16 * (half * 5 + f), 0);
        }
    return s;
}

Image PopupPicture(int points) {
    Image img(32, 32);
    // Only exactly 2000 points gets the gold gradient.
    bool gold = points == 2000;
    Col top = gold ? Hex(0xFFF2A0) : Hex(0xFFFFFF), bottom = gold ? Hex(0xFFB21E) : Hex(0xDCE2F0);
    std::string t = std::to_string(points);
    // Texts of four or more characters get the smaller size and a -0.6 final argument.
    Mask m = RenderText(t, t.size() >= 4 ? 11.5f : 13.5f, "", t.size() >= 4 ? -0.6f : 0.f);
    Image layer(32, 32);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float a = m.at(x, y);
            // Each glyph pixel takes a vertical gradient by its row within the mask, from the top
            // colour to the bottom colour, with the mask value as alpha.
            if (a > 0) layer.Set(16 - m.w / 2 + x, 16 - m.h / 2 + y, Mix(top, bottom, float(y) / m.h), a);
        }
    // Two rules, each two pixels thick, frame the number at y 7 to 8 and 23 to 24. Their end
    // pixels at x 2 and 29 are half strength.
    for (int x = 2; x < 30; ++x) {
        float a = (x == 2 || x == 29) ? 0.5f : 1.f;
        for (int y : {7, 8}) layer.Set(x, y, top, a);
        for (int y : {23, 24}) layer.Set(x, y, bottom, a);
    }
    Outline(layer, kInk, 1.0f);
    Paste(img, layer, 0, 0);
    return img;
}

Image ParticleGlow(int which) {
    // `which` indexes these three-entry tables, so it must be 0, 1 or 2.
    const Col cores[3] = {Hex(0xFFE0D0), Hex(0xFFFFE0), Hex(0xE0F0FF)};
    const Col mids[3] = {Hex(0xFF3020), Hex(0xFFD020), Hex(0x3080FF)};
    const Col outs[3] = {Hex(0x801008), Hex(0x906000), Hex(0x0C2890)};
    Image img(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float dx = x + 0.5f - 64, dy = y + 0.5f - 64;
            // The radius is normalised by 62, so the glow ends two pixels inside the 128 border;
            // pixels beyond it are skipped.
            float r = std::sqrt(dx * dx + dy * dy) / 62.f;
            if (r >= 1) continue;
            float ang = std::atan2(dy, dx);
            // Six rays add up to 12 percent brightness. Their angle is turned by `which` radians,
            // and they fade in between r 0.05 and 0.4.
            float rays = 1 + 0.12f * std::pow(0.5f + 0.5f * std::cos(ang * 6 + which), 2.f) * Smooth(0.05f, 0.4f, r);
            float fall = std::pow(1 - r, 2.2f) * rays;
            // The core is a tight Gaussian: at r = 0.2 it is exp(-1.6), about 0.2. The final
            // scale, min(1, fall * 1.6 + core), takes the colour to black at the rim.
            float core = std::exp(-r * r * 40);
            Col c = Mix(outs[which], mids[which], Smooth(0.0f, 0.55f, fall));
            c = Mix(c, cores[which], core);
            c = c * std::min(1.f, fall * 1.6f + core);
            img.Set(x, y, c);
        }
    return img;
}

Image StarPicture() {
    Image img(64, 64);
    // The centre sits at y 34, two below the middle, with outer radius 29 and inner radius 12.5.
    Sdf s = Star(Pt(32, 34), 29, 12.5f, 5, 0);
    Draw(img, s, Pillow(Hex(0xFFD51E), 9, 0.9f), 2.2f, Hex(0x6A3A08));
    return img;
}

Image BonusMeterStrip() {
    Image img(183, 320);
    for (int r = 0; r < 10; ++r)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 183; ++x) {
                // Each 32-pixel row band shifts the hue back by a tenth, so the rainbow moves a
                // step along x from one band to the next.
                float hue = x / 183.f - r / 10.f;
                Col c = Hsv(hue, 0.9f, 1.0f);
                // A rounded tube: bright along the top, darker at the bottom, with a thin gloss.
                float t = (y + 0.5f) / 32.f;
                // Shade is about 0.57 at the top pixel and 0.975 at mid-height, clamped to 0.25 to
                // 1.1.
                float shade = 0.55f + 0.55f * std::sin(t * kPi) - 0.25f * t;
                c = c * std::clamp(shade, 0.25f, 1.1f);
                // Gloss is a narrow Gaussian centred a quarter of the way down; around y 7.5 it
                // blends in up to 45 percent white.
                float gloss = std::exp(-std::pow((t - 0.25f) / 0.07f, 2));
                c = Mix(c, Col{255, 255, 255}, gloss * 0.45f);
                if (y == 0 || y == 31) c = c * 0.5f;
                // Each channel is kept between 4 and 255; the 1.1 shade can otherwise push a
                // channel past 255.
                c.r = std::clamp(c.r, 4.f, 255.f);
                c.g = std::clamp(c.g, 4.f, 255.f);
                c.b = std::clamp(c.b, 4.f, 255.f);
                img.Set(x, r * 32 + y, c);
            }
    return img;
}

}  // namespace pics
