// After a hit: the knock-up arc, the landing that lays the hero down, the spinning picture, the
// dizzy stars and the twenty slow steps of the spell.
#include "platform/display.h"
#include "round_fixture.h"

namespace {

constexpr std::uint16_t kRed = 0xF800;
constexpr std::uint16_t kBlue = 0x001F;

class HeroHitTest : public RoundFixture {
protected:
    void SetUp() override {
        RoundFixture::SetUp();
        g.heroX = 300.0f;
        g.heroY = 544.0f;
        g.heroActive = 1;
        g.heroOnGround = 1;
        g.hitRotation = 1;
    }
    void Pass() {
        TickClock();
        ReadHeroInput();
        ProbeHeroCells();
        MoveHero();
        ChooseHeroFrame();
        DrawHero();
        SettleClock();
    }
    static std::uint16_t Pixel(int x, int y) { return headless::LastPresentedFrame()[y * 800 + x]; }
};

TEST_F(HeroHitTest, TheKnockUpLandsTheHeroAndTwentySlowStepsOfLyingEndTheSpell) {
    KnockHeroDown();
    int knockedUp = 0;
    float top = g.heroY;
    while (g.heroHit == 1 && knockedUp < 1000) {
        Pass();
        ++knockedUp;
        top = std::min(top, g.heroY);
        if (g.heroHit == 1) {
            EXPECT_EQ(g.dyingStarted, 0);
        }
    }
    ASSERT_EQ(g.heroHit, 2);
    EXPECT_NEAR(544.0f - top, 100.0f, 0.5f);
    EXPECT_EQ(g.heroY, 544.0f);
    EXPECT_EQ(g.hitRotation, (1 + 5 * (knockedUp - 1)) % 360);  // the landing pass draws him lying
    EXPECT_EQ(g.dyingStarted, 1);

    // The count runs from the first lying frame; 20 slow steps come within 153 to 160 passes.
    int lying = 1;
    while (g.dyingTicks < 20 && lying < 1000) {
        Pass();
        ++lying;
    }
    EXPECT_GE(lying, 153);
    EXPECT_LE(lying, 160);
    EXPECT_EQ(g.heroHit, 2);
}

TEST_F(HeroHitTest, NothingIsDrawnOrCountedBeforeTheHeroIsActive) {
    g.heroActive = 0;
    g.heroHit = 2;
    for (int i = 0; i < 40; ++i) Pass();
    EXPECT_EQ(g.dyingStarted, 0);
    EXPECT_EQ(g.dyingTicks, 0);
}

TEST_F(HeroHitTest, TheDizzyStarsCircleOverTheLyingHero) {
    // Near-half cells red, far-half cells blue.
    std::vector<unsigned char> bmp = SolidBmp(160, 16, 255, 0, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 80; x < 160; ++x) {
            unsigned char* p = &bmp[static_cast<std::size_t>(54 + y * 480 + x * 3)];
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
        }
    }
    ASSERT_NE(LoadSpriteImagePlain(12, bmp.data(), bmp.size()), 0);
    g.heroHit = 2;
    for (int i = 0; i < 89; ++i) DrawHero();  // the first star's position is now 356
    FillScreen(0, 0, 0);
    DrawHero();
    PresentFrame();
    const int y = 544 - 15 + 8;
    // First star: offset 25 from position 356, near half at 360: x 341..356.
    EXPECT_EQ(Pixel(340, y), 0);
    EXPECT_EQ(Pixel(341, y), kRed);
    EXPECT_EQ(Pixel(356, y), kRed);
    EXPECT_EQ(Pixel(357, y), 0);
    // Second star: position 480, offset -12 (from -12.499998), far half at 120: x 296..311.
    EXPECT_EQ(Pixel(311, y), kBlue);
    EXPECT_EQ(Pixel(312, y), 0);
    // Third star, drawn over it: position 600, offset -13, near half at 240: x 295..310.
    EXPECT_EQ(Pixel(295, y), kRed);
    EXPECT_EQ(Pixel(310, y), kRed);
    EXPECT_EQ(Pixel(294, y), 0);
    EXPECT_EQ(Pixel(341, y - 9), 0);  // the stars' top edge is 15 above the hero's
    EXPECT_EQ(Pixel(341, y - 8), kRed);

    // Forty-four frames on, the first star's position is 176 before its step. The third star's
    // position 420 gives 25 x cos 60 degrees just above 12.5 (not exactly 12.5), so offset 13.
    for (int i = 0; i < 44; ++i) DrawHero();
    FillScreen(0, 0, 0);
    DrawHero();
    PresentFrame();
    // First star: offset -25 from 176, near half at 180: x 291..306.
    EXPECT_EQ(Pixel(291, y), kRed);
    EXPECT_EQ(Pixel(306, y), kRed);
    // Second star: position 300, offset 12 (from 12.499995), near half: x 320..335.
    EXPECT_EQ(Pixel(320, y), kRed);
    // Third star over it: offset 13, far half at 60: x 321..336.
    EXPECT_EQ(Pixel(321, y), kBlue);
    EXPECT_EQ(Pixel(336, y), kBlue);
    EXPECT_EQ(Pixel(337, y), 0);
}

}  // namespace
