// Sound effects: WAV loading, resampling, restart, looping, stop, many at once, and the limiter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio.h"
#include "platform/headless.h"
#include "platform/music.h"
#include "platform/sound.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low byte first, as WAV fields are little-endian; each push_back keeps only the low 8
// bits of its value.
void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
// Splits the value into two 16-bit halves and writes the low half first, so all four bytes come
// out little-endian.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Builds a 44-byte header followed by the points. The chunk sizes always count 2 bytes per point,
// whatever channels and bits say, so a test can declare a format the loader must refuse while the
// data stays plain 16-bit mono. For example, 100 points at 22050 Hz give a RIFF size of 236 and a
// data size of 200.
Bytes Wav(const std::vector<std::int16_t>& points, unsigned rate, unsigned channels = 1, unsigned bits = 16,
          unsigned format = 1) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk with its
    // header (24) and the data chunk header (8) make 36, plus the data.
    Put32(b, static_cast<std::uint32_t>(36 + 2 * points.size()));
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<unsigned char>(c));
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Byte rate, e.g. 22050 Hz mono 16-bit gives 44100.
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    for (char c : std::string("data")) b.push_back(static_cast<unsigned char>(c));
    Put32(b, static_cast<std::uint32_t>(2 * points.size()));
    for (std::int16_t p : points) Put16(b, static_cast<std::uint16_t>(p));
    return b;
}

// Sounds are cleared both before and after each test, so a sound number loaded in one test can't
// be played by the next.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        plat::ClearSounds();
    }
    void TearDown() override { plat::ClearSounds(); }
    // ASSERT_NE in a void helper ends only the helper on failure, not the calling test.
    void Load(int n, const Bytes& wav) { ASSERT_NE(LoadSoundFromMemory(n, wav.data(), wav.size()), 0); }
};

// Frames from the first to the last non-silent frame, plus one.
int Audible(const std::vector<std::int16_t>& pcm) {
    // The PCM is interleaved stereo, so there are size/2 frames, and only the left sample of each
    // frame is checked. The count runs from frame 0, and all silence gives 0.
    int last = -1;
    for (std::size_t i = 0; i < pcm.size() / 2; ++i)
        if (pcm[2 * i] != 0) last = static_cast<int>(i);
    return last + 1;
}

TEST_F(Sound, SoundsAreResampledToTheirLength) {
    struct Case { unsigned rate; int points; };
    // For 8000 Hz, 4032 points should last 4032 * 44100 / 8000 = 22226.4 output frames, within
    // 44100/8000 + 1 = 6.5 frames. For 11025 Hz, 3 points become about 12 frames.
    for (const Case c : {Case{8000, 4032}, Case{22050, 7116}, Case{44100, 1000}, Case{11025, 3}}) {
        Load(4, Wav(std::vector<std::int16_t>(c.points, 8000), c.rate));
        PlaySoundOnce(4);
        // 30000 frames is longer than the longest expected case, so each sound ends inside the
        // render.
        const auto pcm = headless::RenderAudio(30000);
        const double expected = c.points * 44100.0 / c.rate;
        EXPECT_NEAR(Audible(pcm), expected, 44100.0 / c.rate + 1) << c.rate;
        // pcm[2] and pcm[3] are the left and right samples of frame 1.
        EXPECT_NEAR(pcm[2], 8000, 1);  // a constant stays constant, on both sides
        EXPECT_EQ(pcm[2], pcm[3]);
    }
}

TEST_F(Sound, PlaySoundOnceAgainRestartsFromTheBeginning) {
    std::vector<std::int16_t> ramp(22050);
    // Each sample equals its index, so the start of the sound is near zero and a late start would
    // show as larger values.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i);
    Load(4, Wav(ramp, 22050));
    PlaySoundOnce(4);
    const auto first = headless::RenderAudio(4410);
    PlaySoundOnce(4);  // within 0.3 s
    const auto again = headless::RenderAudio(4410);
    // Identical output plus a first sample below 10 shows the second call started from the
    // beginning rather than continuing.
    EXPECT_EQ(again, first);
    EXPECT_LT(again[0], 10);
}

TEST_F(Sound, LoopsUntilStopped) {
    // 2205 points at 22050 Hz become 4410 output frames, so 44100 frames hold ten loops, and the
    // last frame must still be sounding.
    Load(9, Wav(std::vector<std::int16_t>(2205, 5000), 22050));  // 0.1 s
    StartSoundEffect(9, 1);
    EXPECT_EQ(Audible(headless::RenderAudio(44100)), 44100);  // ten times through
    StopSoundEffect(9);
    EXPECT_EQ(Audible(headless::RenderAudio(1000)), 0);
    // Afterwards only about 4410 of the 44100 frames should sound, within 2 frames.
    StartSoundEffect(9, 0);  // loop 0 plays once
    EXPECT_NEAR(Audible(headless::RenderAudio(44100)), 4410, 2);
}

TEST_F(Sound, NineSoundsPlayAtOnceAndSumBelowTheKnee) {
    // At 44100 Hz no resampling happens, so sound n is a constant 100 * n.
    for (int n = 1; n <= 9; ++n) Load(n, Wav(std::vector<std::int16_t>(1000, static_cast<std::int16_t>(100 * n)), 44100));
    for (int n = 1; n <= 9; ++n) PlaySoundOnce(n);
    const auto pcm = headless::RenderAudio(500);
    // pcm[100] is the left sample of frame 50, inside all nine 1000-frame sounds.
    EXPECT_EQ(pcm[100], 4500);  // 100 x (1 + 2 + ... + 9), untouched by the limiter
}

TEST_F(Sound, LoudMixesBendInsteadOfWrapping) {
    // Two sounds at 20000 sum to 40000, past the int16 range. Without the limiter this would wrap
    // to a negative value.
    Load(1, Wav(std::vector<std::int16_t>(1000, 20000), 44100));
    Load(2, Wav(std::vector<std::int16_t>(1000, 20000), 44100));
    Load(3, Wav(std::vector<std::int16_t>(1000, -20000), 44100));
    PlaySoundOnce(1);
    PlaySoundOnce(2);
    auto pcm = headless::RenderAudio(100);
    EXPECT_GT(pcm[50], 30000);  // 40000 bent below full scale
    EXPECT_LE(pcm[50], 32767);
    PlaySoundOnce(3);
    pcm = headless::RenderAudio(100);
    // With the third sound the sum is 20000, and it is expected through unchanged to within 1. So
    // the limiter's knee is above 20000.
    EXPECT_NEAR(pcm[50], 20000, 1);  // 1 + 1 - 1: back on the straight part
}

TEST_F(Sound, BadImagesAreRefused) {
    const std::vector<std::int16_t> points(100, 1);
    // Dropping the last byte leaves the data chunk one byte shorter than it claims.
    Bytes truncated = Wav(points, 22050);
    truncated.resize(truncated.size() - 1);
    Bytes noData = Wav(points, 22050);
    // Byte 36 is the first letter of the "data" tag (12 bytes of RIFF header plus a 24-byte fmt
    // chunk), so the data chunk can no longer be found.
    noData[36] = 'x';
    Bytes lyingRiff = Wav(points, 22050);
    // Bytes 40 to 43 hold the data size. With 200 points they read C8 00 00 00, and after these
    // writes 0x7F0000FF.
    lyingRiff[40] = 0xFF;  // data chunk size far past the image
    lyingRiff[43] = 0x7F;
    // Stereo, 8-bit, format 3 and a zero rate are otherwise well-formed images with settings the
    // loader must reject. Then come the damaged images, a bare "RIFF" and an empty buffer.
    const Bytes cases[] = {
        Wav(points, 22050, 2), Wav(points, 22050, 1, 8), Wav(points, 22050, 1, 16, 3), Wav(points, 0),
        truncated, noData, lyingRiff, Bytes{'R', 'I', 'F', 'F'}, Bytes{},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(LoadSoundFromMemory(1, cases[i].data(), cases[i].size()), 0) << i;
    // The fixture cleared all sounds and every load above failed, so sound 1 was never filled.
    PlaySoundOnce(1);  // nothing loaded: nothing happens
    EXPECT_EQ(Audible(headless::RenderAudio(100)), 0);
}

}  // namespace
