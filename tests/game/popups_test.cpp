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

TEST_F(PopupsTest, TheFuseShowsFramesZeroToSixOneStepPerFastStepWhileABombIsLit) {
    // Fuse cell k in red 8k + 12 (5-bit red k + 1), so the frame drawn can be read back from one pixel.
    std::vector<unsigned char> bmp = SolidBmp(224, 32, 0, 0, 0);
    const int stride = (224 * 3 + 3) & ~3;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 224; ++x) {
            bmp[static_cast<std::size_t>(54 + y * stride + x * 3 + 2)] = static_cast<unsigned char>(8 * (x / 32) + 12);
        }
    }
    ASSERT_NE(LoadSpriteImagePlain(11, bmp.data(), bmp.size()), 0);
    auto frameShown = [] {
        FillScreen(0, 0, 0);
        DrawLitFuse();
        PresentFrame();
        return (headless::LastPresentedFrame()[40 * 800 + 100] >> 11) - 1;
    };
    g.litBombX = 96;
    g.litBombY = 32;
    g.animTick = 0;
    std::vector<int> shown;
    for (int i = 0; i < 9; ++i) shown.push_back(frameShown());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 1}));
    g.animTick = 1;  // not a fast step: the frame stays
    EXPECT_EQ(frameShown(), 2);
    EXPECT_EQ(frameShown(), 2);
    g.animTick = 0;
    g.litBombX = 0;  // no bomb lit: nothing drawn and the animation waits
    DrawLitFuse();
    DrawLitFuse();
    g.litBombX = 96;
    EXPECT_EQ(frameShown(), 2);
}

}  // namespace
