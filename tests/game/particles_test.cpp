// Particles: the lives of the ring, the burst and the spark, counted in passes, and the start
// ring's closing that makes the hero active.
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
