// The side panel and its bonus meter, the cycling colour of the multiplier and the start text.
#include "platform/display.h"
#include "platform/draw2d.h"
#include "round_fixture.h"

namespace {

using SidePanelTest = RoundFixture;

// Green panel (sprite 10) under a red strip (sprite 9): the meter spans 40 columns at 0 and widens
// 7 on each side per step, filling rows 116 to 147.
TEST_F(SidePanelTest, TheMeterGrowsByFourteenPixelsPerStepAroundX705) {
    const std::vector<unsigned char> panel = SolidBmp(192, 599, 0, 255, 0);
    const std::vector<unsigned char> strip = SolidBmp(183, 320, 255, 0, 0);
    ASSERT_NE(LoadSpriteImagePlain(10, panel.data(), panel.size()), 0);
    ASSERT_NE(LoadSpriteImagePlain(9, strip.data(), strip.size()), 0);
    struct Case {
        int meter;
        int left;
        int right;
    };
    // Meter 5: 685 - 35 = 650 and 724 + 35 = 759.
    for (const Case c : {Case{0, 685, 724}, Case{5, 650, 759}, Case{10, 615, 794}}) {
        SCOPED_TRACE(c.meter);
        g.bonusMeter = c.meter;
        DrawSidePanel();
        PresentFrame();
        // Row 120 lies inside the meter's rows.
        const std::uint16_t* row = headless::LastPresentedFrame() + 120 * 800;
        EXPECT_EQ(row[c.left - 1], 0x07E0);
        EXPECT_EQ(row[c.left], 0xF800);
        EXPECT_EQ(row[c.right], 0xF800);
        EXPECT_EQ(row[c.right + 1], 0x07E0);
        EXPECT_EQ(headless::LastPresentedFrame()[115 * 800 + 705], 0x07E0);
        EXPECT_EQ(headless::LastPresentedFrame()[116 * 800 + 705], 0xF800);
        EXPECT_EQ(headless::LastPresentedFrame()[147 * 800 + 705], 0xF800);
        EXPECT_EQ(headless::LastPresentedFrame()[148 * 800 + 705], 0x07E0);
    }
}

// The colour each call of the cycle leaves as the drawing colour, seen through a filled box.
std::uint16_t NextCycleColour() {
    // Each call advances the cycle once and reads back the pixel of a 1 x 1 box drawn at the
    // origin in that colour.
    BeginDrawingOn(GetScreenDrawTarget());
    CycleTextColour();
    FillBoxCurrentColour(0, 0, 1, 1);
    EndDrawing();
    PresentFrame();
    return headless::LastPresentedFrame()[0];
}

std::uint16_t Rgb565(int r, int gr, int b) {
    // Drops low bits into 5-6-5; (250, 0, 0) gives 0xF800.
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((gr >> 2) << 5) | (b >> 3));
}

TEST_F(SidePanelTest, TheColourCycleRunsThroughRedsFirstThenFadesRedIntoGreen) {
    // Red climbs 10 per call to 250 at call 25, then falls by 10 as green rises by 10.
    for (int call = 1; call <= 25; ++call) EXPECT_EQ(NextCycleColour(), Rgb565(10 * call, 0, 0)) << call;
    EXPECT_EQ(NextCycleColour(), Rgb565(244, 10, 1));
    EXPECT_EQ(NextCycleColour(), Rgb565(234, 20, 1));
}

TEST_F(SidePanelTest, TheStartTextGoesAfterTheFrameInWhichTheHeroBecomesActive) {
    // The flag survives while the hero is inactive and is cleared by the first DrawRoundTexts call
    // that sees it active.
    g.showStartText = 1;
    g.heroActive = 0;
    DrawRoundTexts();
    EXPECT_EQ(g.showStartText, 1);
    g.heroActive = 1;
    DrawRoundTexts();
    EXPECT_EQ(g.showStartText, 0);
}

}  // namespace
