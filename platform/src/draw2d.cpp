// Texts and filled boxes on the back buffer or on a sprite.
#include "platform/draw2d.h"

#include <algorithm>
#include <cstdint>

#include "draw_internal.h"
#include "internal.h"

namespace {

constexpr int kTransparentText = 1;
constexpr int kNoFont = -1;  // a handle that names no font: texts draw nothing

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// One drawing is open at a time. BeginDrawingOn resets the colour, flags and font, but the
// background colour and the text cursor carry over from earlier drawings.
struct DrawState {
    bool open = false;
    DrawTarget target;
    Rgb colour;
    Rgb background;
    int flags = 0;
    int font = 0;  // 0: the target's default font
    int cursorX = 0, cursorY = 0;
};

DrawState& D() {
    static DrawState d;
    return d;
}

// A null `pixels` means nothing may be drawn now. Rows are stored one after another, `width`
// pixels each.
struct Surface {
    std::uint16_t* pixels = nullptr;
    int width = 0, height = 0;
    plat::Sprite* sprite = nullptr;  // when the target is a sprite
};

// After drawing on a sprite, whatever was made from its pixels is out of date.
void Drawn(const Surface& s) {
    if (s.sprite) plat::SpriteChanged(*s.sprite);
}

// The pixels of the open drawing's target, or none when nothing may be drawn now.
Surface CurrentSurface() {
    const DrawState& d = D();
    if (!d.open) return {};
    if (d.target.kind == 1) {
        if (!plat::DrawingEnabled()) return {};
        return {plat::BackBuffer(), plat::kScreenWidth, plat::kScreenHeight};
    }
    if (d.target.kind == 2) {
        plat::Sprite* s = plat::FindSprite(d.target.sprite);
        // A sprite whose pixel count is not width × height is refused, so that row offsets cannot
        // run past its buffer.
        if (!s || s->width <= 0 || s->height <= 0 ||
            s->pixels.size() != static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height))
            return {};
        return {s->pixels.data(), s->width, s->height, s};
    }
    return {};
}

void FillBox(const Surface& s, int x, int y, int width, int height, std::uint16_t colour) {
    if (!s.pixels || width <= 0 || height <= 0) return;
    // The edges are computed in long long so that x + width cannot overflow an int. For example, x
    // = -5 and width = 10 on a surface 8 wide fills columns 0 to 4.
    long long x0 = std::max<long long>(x, 0), y0 = std::max<long long>(y, 0);
    long long x1 = std::min<long long>(static_cast<long long>(x) + width, s.width);
    long long y1 = std::min<long long>(static_cast<long long>(y) + height, s.height);
    for (long long row = y0; row < y1; ++row)
        std::fill(s.pixels + row * s.width + x0, s.pixels + row * s.width + x1, colour);
}

// Blends a/255 of `text` over `dst`, rounded. Adding x >> 8 before the shift stands in for
// dividing by 255. For example, text 255, dst 0, a 128 gives x = 32768, and (32768 + 128) >> 8 =
// 128.
inline int Mix(int text, int dst, int a) {
    int x = text * a + dst * (255 - a) + 128;
    return (x + (x >> 8)) >> 8;
}

// Lays the text's coverage over the surface in the drawing colour.
void Composite(const Surface& s, const plat::TextMask& m, int x, int y, Rgb c) {
    std::uint16_t solid = plat::Rgb565(c.r, c.g, c.b);
    // Starting at -y skips the mask rows above the surface; the break stops at its bottom edge.
    for (int row = std::max(0, -y); row < m.height; ++row) {
        long long sy = static_cast<long long>(y) + row;
        if (sy >= s.height) break;
        const std::uint8_t* cov = &m.coverage[static_cast<std::size_t>(row) * m.width];
        std::uint16_t* out = s.pixels + sy * s.width;
        for (int col = std::max(0, -x); col < m.width; ++col) {
            long long sx = static_cast<long long>(x) + col;
            if (sx >= s.width) break;
            int a = cov[col];
            if (a == 0) continue;
            if (a == 255) {
                out[sx] = solid;
                continue;
            }
            std::uint16_t p = out[sx];
            // Widens 565 to 8-bit channels by repeating the top bits in the low ones, so red 31
            // becomes 248 | 7 = 255.
            int r = (p >> 11) << 3 | (p >> 13), g = ((p >> 5) & 63) << 2 | ((p >> 9) & 3), b = (p & 31) << 3 | ((p >> 2) & 7);
            out[sx] = plat::Rgb565(Mix(c.r, r, a), Mix(c.g, g, a), Mix(c.b, b, a));
        }
    }
}

}  // namespace

DrawTarget GetScreenDrawTarget() { return {1, 0}; }
DrawTarget GetSpriteDrawTarget(int n) { return {2, n}; }

// Any open drawing is closed first, so a refused target leaves none open. Returns 1 when open, and
// 0 for an unknown sprite or kind.
int BeginDrawingOn(DrawTarget target) {
    DrawState& d = D();
    d.open = false;
    if (target.kind == 2 && !plat::FindSprite(target.sprite)) return 0;
    if (target.kind != 1 && target.kind != 2) return 0;
    d.open = true;
    d.target = target;
    d.colour = {};
    d.flags = 0;
    d.font = 0;
    return 1;
}

void EndDrawing() { D().open = false; }

void SetDrawingColour(int r, int g, int b) { D().colour = {r & 0xFF, g & 0xFF, b & 0xFF}; }
void SetDrawingFlags(int flags) { D().flags = flags; }
void SetTextBackgroundColour(int r, int g, int b) { D().background = {r & 0xFF, g & 0xFF, b & 0xFF}; }

// Only positive handles name a font. Zero or below selects kNoFont, so this call cannot pick the
// default font.
void SelectDrawingFont(int handle) { D().font = handle > 0 ? handle : kNoFont; }

void MoveTextCursor(int x, int y) {
    D().cursorX = x;
    D().cursorY = y;
}

// The cursor advances whenever the font renders the text, even when the surface refuses drawing.
void DrawTextAtCursor(const std::string& text) {
    DrawState& d = D();
    if (!d.open || text.empty() || d.font == kNoFont) return;
    const plat::TextMask* m = plat::RenderText(d.font, text);
    if (!m) return;
    Surface s = CurrentSurface();
    if (s.pixels) {
        // An opaque text first fills a box of `advance` × `boxHeight` in the background colour,
        // then lays the coverage over it.
        if (!(d.flags & kTransparentText))
            FillBox(s, d.cursorX, d.cursorY, m->advance, m->boxHeight,
                    plat::Rgb565(d.background.r, d.background.g, d.background.b));
        Composite(s, *m, d.cursorX, d.cursorY, d.colour);
        Drawn(s);
    }
    d.cursorX += m->advance;
}

// Needs no open drawing: only the selected font is used.
int MeasureTextWidth(const std::string& text) {
    const DrawState& d = D();
    if (text.empty() || d.font == kNoFont) return 0;
    return plat::TextWidth(d.font, text);
}

void FillBoxWithColour(int x, int y, int width, int height, int colour) {
    const Surface s = CurrentSurface();
    // The colour is packed with red in the low byte and blue in the third, so 0x0000FF fills red.
    FillBox(s, x, y, width, height, plat::Rgb565(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    Drawn(s);
}

void FillBoxCurrentColour(int x, int y, int width, int height) {
    const Rgb& c = D().colour;
    const Surface s = CurrentSurface();
    FillBox(s, x, y, width, height, plat::Rgb565(c.r, c.g, c.b));
    Drawn(s);
}

namespace plat {
// Unlike BeginDrawingOn, this also clears the background colour and the cursor.
void ResetDrawing() { D() = DrawState{}; }
}  // namespace plat
