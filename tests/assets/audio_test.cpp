// The embedded sound effects and music blocks: their exact formats, and that they sound right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/embedded.h"
#include "assets/sounds.h"
#include "platform/headless.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/unpack.h"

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

double Db(double amplitude) { return 20.0 * std::log10(amplitude > 1e-10 ? amplitude : 1e-10); }

// The music plays at about -22.5 dBFS RMS with peaks near -9 dBFS (see the music tests below).
constexpr double kMusicRmsDb = -22.5;

// RMS (full scale 1) of the loudest `seconds` of interleaved or mono points at `rate` points a second.
double LoudestRms(const std::vector<std::int16_t>& s, double pointsPerSecond, double seconds) {
    const std::size_t window = std::min(s.size(), static_cast<std::size_t>(pointsPerSecond * seconds));
    double sum = 0, most = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        sum += double(s[i]) * s[i];
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        most = std::max(most, sum);
    }
    return std::sqrt(most / static_cast<double>(window)) / 32768.0;
}

// Every sound stands out of the music without blaring: its loudest fifth of a second within a few dB
// of the music's level, its peak low enough that the music and one sound together stay well below the
// limiter; and no click where a one-shot sound starts or stops.
TEST(Sounds, EverySoundSitsJustAboveTheMusicAndStartsAndEndsQuietly) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.item);
        const auto s = Samples(FindAsset(c.item));
        int peak = 0;
        for (std::int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        const double loudest = Db(LoudestRms(s, c.rate, 0.2));
        EXPECT_GT(loudest, kMusicRmsDb - 4.5);
        EXPECT_LT(loudest, kMusicRmsDb + 5.5);
        EXPECT_LT(Db(peak / 32768.0), -9.0);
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

// Sound n, once loaded at start-up, plays for exactly its own item's length: the start-up loads
// put each image under its number (the lengths tell them apart, but for 1 and 5, told apart by samples).
TEST(Sounds, StartUpLoadsPutEachSoundUnderItsNumber) {
    headless::Reset();
    InitSoundSystem();
    LoadStartUpSounds();
    std::vector<std::int16_t> firstOfJump;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.item);
        const double seconds = double(c.samples) / c.rate;
        const int frames = int(seconds * 44100);
        PlaySoundOnce(c.number);
        const auto pcm = headless::RenderAudio(frames + 4410);
        StopSoundEffect(c.number);
        auto loudest = [&](double from, double to) {
            int m = 0;
            for (int f = int(from * 44100); f < int(to * 44100) && 2 * f + 1 < int(pcm.size()); ++f)
                m = std::max({m, std::abs(int(pcm[2 * f])), std::abs(int(pcm[2 * f + 1]))});
            return m;
        };
        EXPECT_GT(loudest(0.0, 0.1), 1000);
        EXPECT_GT(loudest(seconds * 0.75, seconds * 0.97), 0) << "ends early";
        EXPECT_EQ(loudest(seconds + 0.01, seconds + 0.1), 0) << "runs past its length";
        const std::vector<std::int16_t> head(pcm.begin(), pcm.begin() + 2000);
        if (c.number == kSoundJump) firstOfJump = head;
        if (c.number == kSoundHit) {
            EXPECT_NE(head, firstOfJump);
        }
    }
}

struct ModuleCase {
    MusicBlock block;
    const char* item;
    std::uint32_t size, orders, restart, channels, patterns, instruments;
    int speed, tempo;
    int startOrder;  // where the game starts it
    int percent;     // the volume the game sets for it
};

const ModuleCase kModules[] = {
    {MusicBlock::RoundMusicA, "roundMusicA.jc", 33578, 21, 0, 4, 17, 7, 5, 112, 5, 100},
    {MusicBlock::RoundMusicB, "roundMusicB.jc", 60719, 7, 1, 4, 7, 18, 3, 125, 0, 75},
    {MusicBlock::RoundMusicC, "roundMusicC.jc", 30835, 21, 1, 6, 14, 11, 4, 125, 0, 100},
    {MusicBlock::TitleMusic, "titleMusic.jc", 91667, 29, 1, 8, 28, 15, 3, 137, 0, 100},
    {MusicBlock::PowerMusic, "powerMusic.jc", 16684, 30, 0, 4, 7, 4, 4, 125, 1, 100},
    {MusicBlock::EntryMusic, "entryMusic.jc", 28352, 16, 0, 14, 17, 5, 12, 135, 1, 100},
};

// The block checksum, written out independently of the packer.
std::uint32_t Checksum(const unsigned char* d, std::size_t n) {
    if (n < 4) return 0;
    std::uint32_t sum = 0;
    auto step = [&](std::size_t at) {
        const std::uint32_t w = U32(d + at);
        sum = (sum + w) ^ (((w << 1) | (w >> 31)) + 1);
    };
    for (std::size_t at = 0; at + 4 <= n; at += 4) step(at);
    if (n % 4) step(n - 4);
    return sum;
}

std::vector<unsigned char> Unpacked(const AssetBytes& block) {
    std::vector<unsigned char> buffer(100000);
    const int n = UnpackBlock(block.data, block.size, buffer.data(), buffer.size());
    buffer.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return buffer;
}

TEST(Music, EveryBlockUnpacksToItsModuleWithTheTablesNumbers) {
    std::vector<unsigned char> firstSigned;
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.item);
        const AssetBytes block = GetMusicBlock(c.block);
        ASSERT_NE(block.data, nullptr);
        ASSERT_EQ(block.data, FindAsset(c.item).data);
        ASSERT_GT(block.size, 10u);
        EXPECT_EQ(std::memcmp(block.data, "JC", 2), 0);
        EXPECT_EQ(U32(block.data + 2), c.size);
        const auto image = Unpacked(block);
        ASSERT_EQ(image.size(), c.size);
        const std::uint32_t stored = U32(block.data + 6);
        EXPECT_NE(stored, 0u);
        EXPECT_EQ(stored, Checksum(image.data(), image.size()));

        const unsigned char* h = image.data();
        EXPECT_EQ(std::memcmp(h, "MXM", 4), 0);
        EXPECT_EQ(U32(h + 4), c.orders);
        EXPECT_EQ(U32(h + 8), c.restart);
        EXPECT_EQ(U32(h + 12), c.channels);
        EXPECT_EQ(U32(h + 16), c.patterns);
        EXPECT_EQ(U32(h + 20), c.instruments);
        EXPECT_EQ(h[24], c.speed);
        EXPECT_EQ(h[25], c.tempo);
        EXPECT_EQ(U16(h + 26), 5);
        for (int ch = 0; ch < 32; ++ch) EXPECT_EQ(h[48 + ch], 128) << "pan of channel " << ch + 1;
        if (firstSigned.empty()) firstSigned.assign(h + 40, h + 48);
        EXPECT_EQ(std::vector<unsigned char>(h + 40, h + 48), firstSigned);
        // Every order position names an existing pattern.
        for (std::uint32_t i = 0; i < c.orders; ++i) EXPECT_LT(h[80 + i], c.patterns);
    }
}

// Loads the module and starts it as the game does: from its start position, at its volume.
void StartAsTheGameDoes(const ModuleCase& c, std::vector<unsigned char>& image) {
    image = Unpacked(GetMusicBlock(c.block));
    ASSERT_EQ(image.size(), c.size);
    ASSERT_NE(StartModuleMusic(image.data(), image.size()), 0);
    PlayModuleFromStart();
    if (c.startOrder != 0) PlayModuleFromOrder(c.startOrder);
    if (c.percent != 100) SetModuleVolumePercent(c.percent);
}

// What the player makes of each module as the game plays it, over its first forty seconds: music in
// every second, all six at one loudness, so a change of music never jumps in level, and peaks that
// leave room for the sounds above them.
TEST(Music, EveryModulePlaysAtOneLoudnessWithRoomForTheSounds) {
    headless::Reset();
    double quietestModule = 0, loudestModule = -100;
    for (const ModuleCase& c : kModules) {
        SCOPED_TRACE(c.item);
        std::vector<unsigned char> image;
        StartAsTheGameDoes(c, image);
        int peak = 0;
        double energy = 0, quietestSecond = 1e9;
        for (int second = 0; second < 40; ++second) {
            const auto pcm = headless::RenderAudio(44100);
            double e = 0;
            for (std::int16_t v : pcm) {
                peak = std::max(peak, std::abs(int(v)));
                e += double(v) * v;
            }
            energy += e;
            quietestSecond = std::min(quietestSecond, std::sqrt(e / pcm.size()) / 32768.0);
        }
        ReleaseModulePlayer();
        const double rms = Db(std::sqrt(energy / (40.0 * 2 * 44100)) / 32768.0);
        EXPECT_NEAR(rms, kMusicRmsDb, 1.0);
        EXPECT_LT(Db(peak / 32768.0), -6.0);
        EXPECT_GT(Db(quietestSecond), -40.0);
        quietestModule = std::min(quietestModule, rms);
        loudestModule = std::max(loudestModule, rms);
    }
    EXPECT_LE(loudestModule - quietestModule, 2.0);
}

// A busy round as the mixer hears it: the round music (or the power music) with bursts of the sounds
// a round sets off, in seconds from the burst's start. The mix stays 3 dB below full scale, so the
// limiter is left for rarer pile-ups than this.
TEST(Music, ARoundWithABurstOfSoundsStaysThreeDecibelsBelowFullScale) {
    struct Event {
        double at;
        int sound;  // negative: stop it
    };
    const std::vector<Event> round = {
        {0.00, kSoundPowerLoop}, {0.00, kSoundJump},  {0.45, kSoundBomb},  {0.70, kSoundBomb},
        {0.95, kSoundBomb},      {1.00, kSoundJump},  {1.20, kSoundSpawn}, {1.50, kSoundFireBomb},
        {2.00, kSoundJump},      {2.20, kSoundWalkerFall}, {2.45, kSoundBomb}, {2.70, kSoundBomb},
        {3.00, kSoundJump},      {3.20, kSoundWalkerLanded}, {3.50, kSoundFireBomb}, {3.80, kSoundHit},
        {4.00, -kSoundPowerLoop},
    };
    const std::vector<Event> power = {
        {0.00, kSoundFireBomb}, {0.30, kSoundJump}, {0.50, kSoundEat}, {0.70, kSoundBomb}, {0.90, kSoundEat},
        {1.20, kSoundJump},     {1.30, kSoundBomb}, {1.60, kSoundEat}, {1.90, kSoundFireBomb},
    };
    headless::Reset();
    InitSoundSystem();
    LoadStartUpSounds();
    for (const ModuleCase& c : kModules) {
        const bool isRound = c.block == MusicBlock::RoundMusicA || c.block == MusicBlock::RoundMusicB ||
                             c.block == MusicBlock::RoundMusicC;
        if (!isRound && c.block != MusicBlock::PowerMusic) continue;
        SCOPED_TRACE(c.item);
        const std::vector<Event>& burst = isRound ? round : power;
        const double every = isRound ? 5.0 : 2.5;
        std::vector<unsigned char> image;
        StartAsTheGameDoes(c, image);
        constexpr int kCallback = 1024;
        const double step = double(kCallback) / 44100;
        int peak = 0;
        for (double t = 0; t < 30; t += step) {
            const double from = std::fmod(t, every);
            for (const Event& e : burst) {
                if (e.at < from || e.at >= from + step) continue;
                if (e.sound < 0) StopSoundEffect(-e.sound);
                else if (e.sound == kSoundPowerLoop) StartSoundEffect(e.sound, 1);
                else PlaySoundOnce(e.sound);
            }
            for (std::int16_t v : headless::RenderAudio(kCallback)) peak = std::max(peak, std::abs(int(v)));
        }
        for (int n = 1; n <= 9; ++n) StopSoundEffect(n);
        ReleaseModulePlayer();
        EXPECT_LT(Db(peak / 32768.0), -3.0);
        EXPECT_GT(Db(peak / 32768.0), -12.0) << "the sounds did not play";
    }
}

}  // namespace
