// Score popups rising and fading over 255 passes, and the fuse over the lit bomb.
#include "platform/display.h"
#include "round_fixture.h"

namespace {

using PopupsTest = RoundFixture;

TEST_F(PopupsTest, APopupRisesFasterAsItFadesAndIsGoneAfter255Passes) {
    AddScorePopup(21, 96, 160.0f);
    AddScorePopup(20, 128, 160.0f);
    auto* first = static_cast<ScorePopup*>(CurrentListElement(g.popupList));
    EXPECT_EQ(first->life, 255);
    UpdateScorePopups();
    RewindList(g.popupList);
    const auto* p = static_cast<const ScorePopup*>(StepListElement(g.popupList));
    EXPECT_EQ(p->quad, 21);  // in the order of their creation
    EXPECT_EQ(p->life, 254);
    EXPECT_FLOAT_EQ(p->y, 160.0f - 1.5f / (254.0f / 30.0f));
    EXPECT_EQ(p->x, 96);
    for (int pass = 2; pass <= 255; ++pass) {
        UpdateScorePopups();
        EXPECT_EQ(GetListSize(g.popupList), pass == 255 ? 0 : 2) << pass;
    }
}

TEST_F(PopupsTest, TheFuseIsDrawnEightPixelsAboveTheLitBombOnlyWhileOneIsLit) {
    const std::vector<unsigned char> bmp = SolidBmp(224, 32, 255, 0, 0);
    ASSERT_NE(LoadSpriteImagePlain(11, bmp.data(), bmp.size()), 0);
    g.litBombX = 0;
    DrawLitFuse();
    PresentFrame();
    EXPECT_EQ(headless::LastPresentedFrame()[10 * 800 + 10], 0);
    g.litBombX = 96;
    g.litBombY = 32;
    DrawLitFuse();
    PresentFrame();
    const std::uint16_t* screen = headless::LastPresentedFrame();
    EXPECT_EQ(screen[24 * 800 + 96], 0xF800);
    EXPECT_EQ(screen[23 * 800 + 96], 0);
    EXPECT_EQ(screen[55 * 800 + 127], 0xF800);
    EXPECT_EQ(screen[56 * 800 + 127], 0);
}

}  // namespace
