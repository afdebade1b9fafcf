// The side panel and its bonus meter: width by the meter's value, centred on x 705.
#include "platform/display.h"
#include "round_fixture.h"

namespace {

using SidePanelTest = RoundFixture;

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
    for (const Case c : {Case{0, 685, 724}, Case{5, 650, 759}, Case{10, 615, 794}}) {
        SCOPED_TRACE(c.meter);
        g.bonusMeter = c.meter;
        DrawSidePanel();
        PresentFrame();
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

}  // namespace
