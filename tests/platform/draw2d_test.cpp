// Texts, fonts and boxes on the back buffer and on sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "draw_internal.h"
#include "internal.h"
#include "platform/draw2d.h"

namespace {

constexpr int W = plat::kScreenWidth, H = plat::kScreenHeight;
constexpr std::uint16_t kScreen = 0x1082;  // a dark grey no text here uses

std::uint16_t& Px(int x, int y) { return plat::BackBuffer()[y * W + x]; }
void FillBuffer(std::uint16_t c) { std::fill(plat::BackBuffer(), plat::BackBuffer() + W * H, c); }

struct Box {
    int left = W, top = H, right = -1, bottom = -1;  // inclusive; right < left when empty
    bool Empty() const { return right < left; }
};
// Bounding box of the pixels that differ from `background` within a region.
Box Changed(std::uint16_t background, int x0 = 0, int y0 = 0, int x1 = W, int y1 = H) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Px(x, y) != background) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

class Draw2d : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        plat::ResetFonts();
        // The game's three fonts.
        ASSERT_NE(CreateNumberedFont(0, "Arial", 12, 0x100), 0);
        ASSERT_NE(CreateNumberedFont(1, "Arial", 16, 0x100), 0);
        ASSERT_NE(CreateNumberedFont(2, "Arial", 32, 0x100), 0);
    }
    void SetUp() override {
        plat::ClearSprites();
        plat::ResetDrawing();
        FillBuffer(kScreen);
        ASSERT_NE(BeginDrawingOn(GetScreenDrawTarget()), 0);
    }
    void TearDown() override { EndDrawing(); }
    static void Text(int font, int x, int y, const std::string& s) {
        SelectDrawingFont(GetFontHandle(font));
        MoveTextCursor(x, y);
        DrawTextAtCursor(s);
    }
};

TEST_F(Draw2d, FontsAreNumberedAndSizedAsAt96Dpi) {
    EXPECT_EQ(GetFontHandle(77), 0);
    EXPECT_NE(GetFontHandle(1), GetFontHandle(2));
    // Capital H of a sans-serif face is about 0.72 of the character height: 12, 16 and 32 points make
    // character heights of 16, 21 and 43 pixels.
    const int expectedCap[3] = {12, 15, 31};
    SetDrawingFlags(1);
    SetDrawingColour(255, 255, 255);
    for (int font = 0; font < 3; ++font) {
        FillBuffer(kScreen);
        Text(font, 100, 100, "H");
        Box b = Changed(kScreen);
        ASSERT_FALSE(b.Empty());
        EXPECT_NEAR(b.bottom - b.top + 1, expectedCap[font], 1) << "font " << font;
    }
    // An unknown face still gives a sans-serif font.
    int handle = CreateNumberedFont(9, "No Such Face At All", 16, 0x100);
    ASSERT_NE(handle, 0);
    SelectDrawingFont(handle);
    EXPECT_GT(MeasureTextWidth("Score"), 30);
    EXPECT_EQ(CreateNumberedFont(10, "Arial", 0, 0x100), 0);
}

TEST_F(Draw2d, OpaqueTextStandsOnABoxAndTheCursorAdvancesByItsWidth) {
    SelectDrawingFont(GetFontHandle(1));
    int width = MeasureTextWidth("Ab1");
    ASSERT_GT(width, 20);
    const plat::TextMask* m = plat::RenderText(GetFontHandle(1), "Ab1");
    ASSERT_NE(m, nullptr);
    SetTextBackgroundColour(0, 0, 255);
    SetDrawingColour(255, 255, 0);
    MoveTextCursor(50, 60);
    DrawTextAtCursor("Ab1");
    DrawTextAtCursor("Ab1");  // right after the first
    Box b = Changed(kScreen);
    EXPECT_EQ(b.left, 50);
    EXPECT_EQ(b.top, 60);
    EXPECT_EQ(b.right, 50 + 2 * width - 1);
    EXPECT_EQ(b.bottom, 60 + m->boxHeight - 1);
    // The box's corners are background; the glyphs are in the text colour.
    std::uint16_t blue = plat::Rgb565(0, 0, 255), yellow = plat::Rgb565(255, 255, 0);
    EXPECT_EQ(Px(50, 60), blue);
    EXPECT_EQ(Px(50 + 2 * width - 1, 60 + m->boxHeight - 1), blue);
    int solid = 0;
    for (int y = 60; y < 60 + m->boxHeight; ++y)
        for (int x = 50; x < 50 + 2 * width; ++x) solid += Px(x, y) == yellow;
    EXPECT_GT(solid, 40);
    // Drawing and measuring agree for a second text in the same place.
    FillBuffer(kScreen);
    Text(1, 50, 60, "Highscore 12345");
    EXPECT_EQ(Changed(kScreen).right, 50 + MeasureTextWidth("Highscore 12345") - 1);
}

TEST_F(Draw2d, TransparentTextLeavesTheBackgroundBetweenGlyphs) {
    SetDrawingFlags(1);
    SetDrawingColour(255, 255, 255);
    Text(1, 10, 10, "Wide text");
    int width = MeasureTextWidth("Wide text");
    int untouched = 0, drawn = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 10 + width; ++x) (Px(x, y) == kScreen ? untouched : drawn)++;
    EXPECT_GT(untouched, drawn);
    EXPECT_GT(drawn, 50);
    // Empty texts draw nothing and do not move the cursor.
    FillBuffer(kScreen);
    SetDrawingFlags(0);
    MoveTextCursor(10, 10);
    DrawTextAtCursor("");
    DrawTextAtCursor("I");
    EXPECT_EQ(Changed(kScreen).left, 10);
}

TEST_F(Draw2d, WesternEuropeanLettersAreDrawn) {
    SetDrawingFlags(1);
    SetDrawingColour(255, 255, 255);
    // Each accented letter reaches above its plain letter (the dots); sharp s draws at all.
    const char* pairs[][2] = {{"\xE4", "a"}, {"\xF6", "o"}, {"\xFC", "u"}, {"\xC4", "A"}, {"\xD6", "O"}, {"\xDC", "U"}};
    for (auto& p : pairs) {
        FillBuffer(kScreen);
        Text(2, 100, 100, p[0]);
        Box accented = Changed(kScreen);
        FillBuffer(kScreen);
        Text(2, 100, 100, p[1]);
        Box plain = Changed(kScreen);
        ASSERT_FALSE(accented.Empty()) << p[1];
        EXPECT_LT(accented.top, plain.top - 2) << p[1];
    }
    FillBuffer(kScreen);
    Text(2, 100, 100, "\xDF");
    EXPECT_FALSE(Changed(kScreen).Empty());
    EXPECT_EQ(plat::WesternToUtf8("\x80\xE4\xDF"), "\xE2\x82\xAC\xC3\xA4\xC3\x9F");
}

TEST_F(Draw2d, DefaultAndMissingFonts) {
    // No font selected: the target's small default font.
    SetDrawingFlags(1);
    SetDrawingColour(225, 225, 255);
    MoveTextCursor(700, 0);
    DrawTextAtCursor("FPS> 60");
    Box b = Changed(kScreen);
    ASSERT_FALSE(b.Empty());
    EXPECT_LT(b.bottom, 16);
    // A font that does not exist draws nothing and measures 0.
    FillBuffer(kScreen);
    SelectDrawingFont(GetFontHandle(55));
    MoveTextCursor(10, 10);
    DrawTextAtCursor("nothing");
    EXPECT_TRUE(Changed(kScreen).Empty());
    EXPECT_EQ(MeasureTextWidth("nothing"), 0);
}

TEST_F(Draw2d, BoxesOnTheScreenAndOnSprites) {
    FillBoxWithColour(-10, 590, 30, 40, PackRgb(255, 0, 0));  // cut at the screen's edges
    Box b = Changed(kScreen);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 19);
    EXPECT_EQ(b.top, 590);
    EXPECT_EQ(b.bottom, H - 1);
    EXPECT_EQ(Px(0, 599), plat::Rgb565(255, 0, 0));
    FillBoxWithColour(100, 100, -5, 10, PackRgb(255, 0, 0));
    FillBoxWithColour(100, 100, 5, 0, PackRgb(255, 0, 0));
    EXPECT_EQ(Px(100, 100), kScreen);

    // A new drawing starts with black and opaque texts.
    SetDrawingColour(200, 200, 200);
    SetDrawingFlags(1);
    EndDrawing();
    plat::Sprite& s = plat::MakeSprite(7, 32, 32, 4);
    ASSERT_NE(BeginDrawingOn(GetSpriteDrawTarget(7)), 0);
    FillBoxWithColour(0, 0, 32, 32, PackRgb(5, 25, 5));
    FillBoxCurrentColour(0, 0, 2, 2);
    EndDrawing();
    EXPECT_EQ(s.pixels[0], 0);
    EXPECT_EQ(s.pixels[31 * 32 + 31], plat::Rgb565(5, 25, 5));
    EXPECT_EQ(Px(0, 599), plat::Rgb565(255, 0, 0));

    // A text on a sprite is cut to the sprite.
    ASSERT_NE(BeginDrawingOn(GetSpriteDrawTarget(7)), 0);
    SetDrawingColour(255, 255, 255);
    SelectDrawingFont(GetFontHandle(2));
    MoveTextCursor(20, -10);
    DrawTextAtCursor("WWW");
    EndDrawing();
    EXPECT_NE(std::count(s.pixels.begin(), s.pixels.end(), plat::Rgb565(255, 255, 255)), 0);

    // No sprite, no drawing.
    EXPECT_EQ(BeginDrawingOn(GetSpriteDrawTarget(8)), 0);
    FillBoxWithColour(0, 0, 800, 600, PackRgb(1, 2, 3));
    EXPECT_EQ(Px(400, 300), kScreen);
}

}  // namespace
