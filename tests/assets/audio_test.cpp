// The embedded sound effects and music blocks: their exact formats, and that they sound right.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/embedded.h"
#include "assets/sounds.h"

namespace {

std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

struct SoundCase {
    int number;
    const char* item;
    std::uint32_t rate;
    std::uint32_t samples;
};

const SoundCase kSounds[] = {
    {kSoundJump, "soundJump.wav", 8000, 4032},
    {kSoundWalkerFall, "soundWalkerFall.wav", 22050, 23323},
    {kSoundBomb, "soundBomb.wav", 22050, 15415},
    {kSoundFireBomb, "soundFireBomb.wav", 22050, 7116},
    {kSoundHit, "soundHit.wav", 8000, 4032},
    {kSoundSpawn, "soundSpawn.wav", 22050, 26684},
    {kSoundWalkerLanded, "soundWalkerLanded.wav", 22050, 19056},
    {kSoundEat, "soundEat.wav", 22050, 15881},
    {kSoundPowerLoop, "soundPowerLoop.wav", 22050, 120668},
};

std::vector<std::int16_t> Samples(const AssetBytes& a) {
    std::vector<std::int16_t> s((a.size - 44) / 2);
    std::memcpy(s.data(), a.data + 44, s.size() * 2);
    return s;
}

// Exactly RIFF, WAVE, a 16-byte PCM mono 16-bit "fmt " chunk and one "data" chunk, nothing else.
TEST(Sounds, EveryWavHasItsExactLayoutRateAndLength) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.item);
        const AssetBytes a = FindAsset(c.item);
        ASSERT_NE(a.data, nullptr);
        ASSERT_EQ(a.size, 44u + 2u * c.samples);
        const unsigned char* p = a.data;
        EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
        EXPECT_EQ(U32(p + 4), a.size - 8);
        EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(U32(p + 16), 16u);
        EXPECT_EQ(U16(p + 20), 1);  // PCM
        EXPECT_EQ(U16(p + 22), 1);  // mono
        EXPECT_EQ(U32(p + 24), c.rate);
        EXPECT_EQ(U32(p + 28), c.rate * 2);
        EXPECT_EQ(U16(p + 32), 2);
        EXPECT_EQ(U16(p + 34), 16);
        EXPECT_EQ(std::memcmp(p + 36, "data", 4), 0);
        EXPECT_EQ(U32(p + 40), 2 * c.samples);
    }
}

// Audible, not clipped, and no click where a one-shot sound starts or stops.
TEST(Sounds, EverySoundIsAudibleUnclippedAndStartsAndEndsQuietly) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.item);
        const auto s = Samples(FindAsset(c.item));
        int peak = 0;
        double energy = 0;
        for (std::int16_t v : s) {
            peak = std::max(peak, std::abs(int(v)));
            energy += double(v) * v;
        }
        EXPECT_LT(peak, 32000);
        EXPECT_GT(peak, 12000);
        EXPECT_GT(std::sqrt(energy / s.size()), 2000.0);
        if (c.number != kSoundPowerLoop) {
            EXPECT_LT(std::abs(int(s.front())), 600);
            EXPECT_LT(std::abs(int(s.back())), 600);
        }
    }
}

TEST(Sounds, JumpAndHitShareRateAndLengthButDiffer) {
    const AssetBytes jump = FindAsset("soundJump.wav"), hit = FindAsset("soundHit.wav");
    ASSERT_EQ(jump.size, hit.size);
    EXPECT_NE(std::memcmp(jump.data + 44, hit.data + 44, jump.size - 44), 0);
}

// Played end to start, the power loop's seam must be as smooth as any step inside it: its curvature
// (second difference) across the seam stays within what the wave itself does.
TEST(Sounds, PowerLoopWrapsWithoutAClick) {
    const auto s = Samples(FindAsset("soundPowerLoop.wav"));
    const std::size_t n = s.size();
    auto at = [&](std::size_t i) { return int(s[i % n]); };
    int inside = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) inside = std::max(inside, std::abs(at(i + 1) - 2 * at(i) + at(i - 1)));
    for (std::size_t i = n - 2; i <= n + 1; ++i) {
        const int seam = std::abs(at(i + 1) - 2 * at(i) + at(i - 1));
        EXPECT_LE(seam, inside) << "at " << i;
    }
    EXPECT_LT(std::abs(at(n - 1) - at(0)), 16000);
}

}  // namespace
