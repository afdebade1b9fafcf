// Particles: the lives of the ring, the burst and the spark, counted in passes, and the start
// ring's closing that makes the hero active.
#include <utility>

#include "platform/display.h"
#include "platform/quads.h"
#include "round_fixture.h"

namespace {

class ParticlesTest : public RoundFixture {
protected:
    int Kind(int index) {
        RewindList(g.particleList);
        void* e = nullptr;
        for (int i = 0; i <= index; ++i) e = StepListElement(g.particleList);
        return static_cast<Particle*>(e)->kind;
    }
};

TEST_F(ParticlesTest, TheStartRingMakesTheHeroActiveInIts76thPassAndEndsInIts128th) {
    g.heroX = 288.0f;
    g.heroY = 192.0f;
    SpawnRing();
    ASSERT_EQ(GetListSize(g.particleList), 24);
    for (int pass = 1; pass <= 128; ++pass) {
        UpdateParticles();
        EXPECT_EQ(g.heroActive, pass >= 76 ? 1 : 0) << pass;
        EXPECT_EQ(GetListSize(g.particleList), pass >= 128 ? 0 : 24) << pass;
    }
}

TEST_F(ParticlesTest, ARingGlowIsDrawnOnItsShrinkingCircleAroundTheHerosCentre) {
    // Solid glow textures, so that a drawn glow's centre is the centre of its lit pixels.
    const std::vector<unsigned char> glow = SolidBmp(128, 128, 200, 200, 200);
    for (int q = 24; q <= 26; ++q) {
        ASSERT_NE(LoadSpriteImage(q, glow.data(), glow.size(), 4), 0);
        ASSERT_NE(CreateQuadFromSprite(q, q), 0);
    }
    g.heroX = 288.0f;
    g.heroY = 192.0f;
    SpawnRing();
    // Only the glow that starts at angle 0 stays.
    RewindList(g.particleList);
    StepListElement(g.particleList);
    while (StepListElement(g.particleList) != nullptr) RemoveListElement(g.particleList);
    auto centre = [] {
        FillScreen(0, 0, 0);
        UpdateParticles();
        PresentFrame();
        const std::uint16_t* screen = headless::LastPresentedFrame();
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (screen[y * 800 + x] != 0) {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n += 1;
                }
            }
        }
        return std::pair<double, double>(sx / n, sy / n);
    };
    // Pass 1: angle 3 degrees, radius 148 (the steps come before the position), anticlockwise from
    // the right: centre (304 + 148 cos 3, 208 - 148 sin 3), drawn at the rounded corner (388, 136).
    auto [x1, y1] = centre();
    EXPECT_NEAR(x1, 388 + 64, 1.0);
    EXPECT_NEAR(y1, 136 + 64, 1.0);
    // Pass 75: radius 0, the glow sits on the hero's centre (304, 208).
    for (int pass = 2; pass < 75; ++pass) UpdateParticles();
    auto [x75, y75] = centre();
    EXPECT_NEAR(x75, 304.0, 1.0);
    EXPECT_NEAR(y75, 208.0, 1.0);
    EXPECT_EQ(g.heroActive, 0);
}

TEST_F(ParticlesTest, ABurstAddsRisingGlowsAndOneSwellingGlowThatEndInTheirOwnTime) {
    SpawnBurst(100, 100);
    ASSERT_EQ(GetListSize(g.particleList), 22);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(Kind(i), Rising);
    EXPECT_EQ(Kind(21), Swelling);
    for (int pass = 1; pass <= 128; ++pass) {
        UpdateParticles();
        const int expected = pass >= 128 ? 0 : pass >= 85 ? 1 : 22;
        EXPECT_EQ(GetListSize(g.particleList), expected) << pass;
    }
    EXPECT_EQ(g.heroActive, 0);
}

TEST_F(ParticlesTest, ASparkEndsInItsFirst51PassesAndMakesTheHeroActive) {
    SpawnSpark(200.0f, 300.0f);
    const auto& spark = *static_cast<Particle*>(CurrentListElement(g.particleList));
    EXPECT_GE(spark.x, 192.0f);
    EXPECT_LE(spark.x, 208.0f);
    EXPECT_EQ(spark.y, 268.0f);
    for (int pass = 1; pass <= 51; ++pass) {
        UpdateParticles();
        EXPECT_EQ(GetListSize(g.particleList), pass >= 51 ? 0 : 1) << pass;
    }
    EXPECT_EQ(g.heroActive, 1);
}

TEST_F(ParticlesTest, NewParticlesJoinAtTheEndAndRemovalsKeepTheWalkGoing) {
    g.heroX = 288.0f;
    g.heroY = 192.0f;
    SpawnSpark(200.0f, 300.0f);  // first in the list, ends first
    SpawnBurst(100, 100);
    for (int pass = 1; pass <= 51; ++pass) UpdateParticles();
    EXPECT_EQ(GetListSize(g.particleList), 22);
    SpawnRing();
    EXPECT_EQ(GetListSize(g.particleList), 46);
    EXPECT_EQ(Kind(45), Orbiting);
    EXPECT_EQ(Kind(21), Swelling);
}

}  // namespace
