// The module player: pitch, order sequencing, restart, start position, volume, refusals, effects, and
// the game thread against the audio thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tools/mxmwrite/mxm_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;
// Works out to about 261.3 Hz, the frequency the first pitch case expects for note 49, and the
// base every other expected frequency in these tests is scaled from.
constexpr double kC4 = 8363.0 / 32.0;  // a 32-point cycle played at C-4

// Builds eight cycles of a 32-point sine, 256 points in all, with peak 30000 for the sixteen-bit
// sample or 120 for the eight-bit one, so the eight-bit values stay inside the int8 range.
mxm::MxmSample SineSample(bool sixteen) {
    mxm::MxmSample s;
    s.sixteenBit = sixteen;
    for (int i = 0; i < 32 * 8; ++i) {
        const double v = std::sin(i * 2 * M_PI / 32);
        s.data.push_back(static_cast<std::int16_t>(std::lround(v * (sixteen ? 30000 : 120))));
    }
    // The loop length spans all 256 points, so the tests can render far more audio than the data
    // holds.
    s.loopLength = static_cast<std::uint32_t>(s.data.size());
    return s;
}

// One pattern per entry of `notes`, each with that note on row 0 of channel 0.
mxm::MxmSong NoteSong(const std::vector<int>& notes, const std::vector<std::uint8_t>& orders, int restart, int rows,
                      int speed) {
    mxm::MxmSong song;
    song.channels = 2;
    song.speed = speed;
    song.tempo = 125;
    song.orders = orders;
    song.restart = restart;
    // Instruments are numbered from one in the cells: instrument 2 is instruments[1], the
    // sixteen-bit sample, which the pitch test confirms by changing instruments[1]. Instrument 1
    // is never played, but its eight-bit data comes first in the image.
    song.instruments.resize(2);
    song.instruments[0].samples.push_back(SineSample(false));
    song.instruments[1].samples.push_back(SineSample(true));
    for (int n : notes) {
        // A pattern of `rows` rows by two channels; At takes the row first and the channel second.
        mxm::MxmPattern p(rows, 2);
        p.At(0, 0).note = static_cast<std::uint8_t>(n);
        p.At(0, 0).instrument = 2;
        song.patterns.push_back(p);
    }
    return song;
}

// Frequency of the left channel from its rising zero crossings.
double Frequency(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
    double first = -1, last = -1;
    int cycles = -1;
    for (std::size_t i = from + 1; i < to; ++i) {
        const double a = pcm[2 * (i - 1)], b = pcm[2 * i];
        if (a < 0 && b >= 0) {
            // Linear interpolation of the crossing time: with a = -100 and b = 300 the crossing is
            // 0.25 of a frame after frame i - 1.
            const double t = (i - 1) + (-a) / (b - a);
            if (first < 0) first = t;
            last = t;
            ++cycles;
        }
    }
    // Crossing spans are in frames at 44100 per second: at kC4 one cycle is about 168.8 frames, so
    // 100 cycles across 16880 frames gives 261.3 Hz.
    return cycles > 0 ? cycles * 44100.0 / (last - first) : 0.0;
}

// The level over both channels together; callers always pass a non-empty vector.
double Rms(const std::vector<std::int16_t>& pcm) {
    double sum = 0;
    for (std::int16_t v : pcm) sum += double(v) * v;
    return std::sqrt(sum / pcm.size());
}

class Music : public ::testing::Test {
protected:
    // Each test starts from a fresh headless platform and ends with the player released, even when
    // an assertion stops it early.
    void SetUp() override { headless::Reset(); }
    void TearDown() override { ReleaseModulePlayer(); }
    bool Load(const mxm::MxmSong& song) {
        // The image is kept in the fixture because loading rewrites these bytes in place, so they
        // stay alive while the song plays and tests can inspect them after loading.
        image = mxm::WriteMxm(song, mxm::MxmImageSize(song) + 100);
        return StartModuleMusic(image.data(), image.size()) != 0;
    }
    Bytes image;
};

TEST_F(Music, NotesPlayAtTheirPitch) {
    struct Case { int note; int relativeNote; int finetune; double hz; };
    const Case cases[] = {
        {49, 0, 0, kC4},                               // C-4
        {58, 0, 0, kC4 * std::pow(2.0, 9 / 12.0)},
        {73, 0, 0, kC4 * 4},                           // C-6
        {37, 12, 0, kC4},                              // C-3 one octave up by the sample's relative note
        {49, 0, 64, kC4 * std::pow(2.0, 0.5 / 12.0)},  // half a semitone of finetune
    };
    // Each case loads its own one-pattern song, 64 rows at speed 6, and releases the player before
    // the next case loads.
    for (const Case& c : cases) {
        mxm::MxmSong song = NoteSong({c.note}, {0}, 0, 64, 6);
        song.instruments[1].samples[0].relativeNote = static_cast<std::int8_t>(c.relativeNote);
        song.instruments[1].samples[0].finetune = static_cast<std::int8_t>(c.finetune);
        ASSERT_TRUE(Load(song));
        PlayModuleFromStart();
        // Half a second; measuring from frame 1000 keeps the start of the note out of the count,
        // and the tolerance is 0.2 % of the expected pitch.
        const auto pcm = headless::RenderAudio(22050);
        EXPECT_NEAR(Frequency(pcm, 1000, 22050), c.hz, c.hz * 0.002) << "note " << c.note;
        ReleaseModulePlayer();
    }
}

// Which of the three patterns (C-4, G-4, C-5) plays in each pattern-long stretch.
std::vector<int> PatternSequence(const std::vector<std::int16_t>& pcm, int patternFrames, int count) {
    // Patterns 0, 1 and 2 hold notes 49, 56 and 61: C-4, seven semitones up, and one octave up.
    const double hz[3] = {kC4, kC4 * std::pow(2.0, 7 / 12.0), kC4 * 2};
    std::vector<int> seen;
    for (int k = 0; k < count; ++k) {
        // Each stretch drops its first 300 and last 50 frames so a note change at a pattern
        // boundary does not blur the measurement. A stretch matching none of the three within 1 %
        // reads as -1.
        const double f = Frequency(pcm, k * patternFrames + 300, (k + 1) * patternFrames - 50);
        int best = -1;
        for (int p = 0; p < 3; ++p)
            if (std::fabs(f - hz[p]) < hz[p] * 0.01) best = p;
        seen.push_back(best);
    }
    return seen;
}

TEST_F(Music, OrdersLoopAtTheRestartPositionAndStartWhereAsked) {
    // Four rows of one tick each at tempo 125: 882 frames a row.
    const int patternFrames = 4 * 882;
    // Three orders, restart position 1, four rows, speed 1: after order 2 play goes back to order
    // 1, never to order 0.
    ASSERT_TRUE(Load(NoteSong({49, 56, 61}, {0, 1, 2}, 1, 4, 1)));
    PlayModuleFromStart();
    EXPECT_EQ(PatternSequence(headless::RenderAudio(6 * patternFrames), patternFrames, 6),
              (std::vector<int>{0, 1, 2, 1, 2, 1}));

    // Starting at order 2 plays it once, then wraps to the restart position, order 1, and goes on
    // to order 2.
    PlayModuleFromOrder(2);
    auto pcm = headless::RenderAudio(patternFrames);
    PlayModuleFromStart();  // already playing: goes on
    const auto more = headless::RenderAudio(2 * patternFrames);
    pcm.insert(pcm.end(), more.begin(), more.end());
    EXPECT_EQ(PatternSequence(pcm, patternFrames, 3), (std::vector<int>{2, 1, 2}));

    StopModulePlayback();
    headless::RenderAudio(200);  // the ramp out
    EXPECT_EQ(Rms(headless::RenderAudio(1000)), 0.0);
    PlayModuleFromStart();  // stopped: from order 0 again
    EXPECT_EQ(PatternSequence(headless::RenderAudio(patternFrames), patternFrames, 1), (std::vector<int>{0}));
}

TEST_F(Music, VolumePercentScalesTheLevelAndEveryLoadRestoresIt) {
    ASSERT_TRUE(Load(NoteSong({49}, {0}, 0, 64, 6)));
    PlayModuleFromStart();
    headless::RenderAudio(1000);
    const double full = Rms(headless::RenderAudio(8820));
    SetModuleVolumePercent(75);
    // The first 100 frames after the change are rendered and dropped, so the measured stretch lies
    // wholly at the new level.
    headless::RenderAudio(100);
    EXPECT_NEAR(Rms(headless::RenderAudio(8820)) / full, 0.75, 0.005);

    // A fresh load with no volume call measures at the full level again, so loading resets the
    // percentage to 100.
    ASSERT_TRUE(Load(NoteSong({49}, {0}, 0, 64, 6)));
    PlayModuleFromStart();
    headless::RenderAudio(1000);
    EXPECT_NEAR(Rms(headless::RenderAudio(8820)) / full, 1.0, 0.005);
}

TEST_F(Music, LoadTurnsDifferencesIntoSamplesOnceAndClearsTheFlag) {
    const mxm::MxmSong song = NoteSong({49}, {0}, 0, 64, 6);
    ASSERT_TRUE(Load(song));
    EXPECT_EQ(image[26], 1);
    // The 8-bit sample comes first in the sample data: its points are stored plain now.
    const std::uint32_t data = image[28] | image[29] << 8 | image[30] << 16 | image[31] << 24;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(static_cast<std::int8_t>(image[data + i]), song.instruments[0].samples[0].data[i]) << i;
    // Loading the same image again leaves the samples as they are and sounds the same.
    PlayModuleFromStart();
    const auto first = headless::RenderAudio(4000);
    // The image has already been converted, so this second load must accept it as it stands and
    // give output identical frame for frame.
    ASSERT_NE(StartModuleMusic(image.data(), image.size()), 0);
    PlayModuleFromStart();
    EXPECT_EQ(headless::RenderAudio(4000), first);
}

// Little-endian writes and reads, used to damage the image fields at their offsets.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t Get32(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; }

TEST_F(Music, RefusesDamagedImagesAndLeavesThemUntouched) {
    // The undamaged image: two patterns of 8 rows in a 12000-byte buffer.
    const Bytes good = mxm::WriteMxm(NoteSong({49, 56}, {0, 1}, 1, 8, 6), 12000);
    struct Case { const char* name; void (*damage)(Bytes&); };
    const Case cases[] = {
        {"mark", [](Bytes& b) { b[3] = ' '; }},
        {"restart past the orders", [](Bytes& b) { Put32(b, 8, 2); }},
        {"no channels", [](Bytes& b) { Put32(b, 12, 0); }},
        {"33 channels", [](Bytes& b) { Put32(b, 12, 33); }},
        {"order names a missing pattern", [](Bytes& b) { b[81] = 2; }},
        {"speed 0", [](Bytes& b) { b[24] = 0; }},
        {"unknown flag", [](Bytes& b) { b[26] |= 8; }},
        {"sample data offset past the end", [](Bytes& b) { Put32(b, 28, 12001); }},
        {"too many samples", [](Bytes& b) { Put32(b, 36, 2048); }},
        {"instrument offset into the header", [](Bytes& b) { Put32(b, 336, 100); }},
        {"pattern offset past the end", [](Bytes& b) { Put32(b, 848, 11996); }},
        {"sample longer than the image", [](Bytes& b) { Put32(b, Get32(b, 1872) + 4, 0x40000000); }},
        {"loop past the sample", [](Bytes& b) { Put32(b, Get32(b, 1872) + 8, 257); }},
        {"pattern cells cut short", [](Bytes& b) { Put32(b, Get32(b, 848) + 4, Get32(b, Get32(b, 848) + 4) - 1); }},
        {"invalid cell byte", [](Bytes& b) { b[Get32(b, 848) + 8] = 0xA0; }},
        {"too short for the header", [](Bytes& b) { b.resize(10063); }},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.damage(bad);
        // A copy taken after the damage and before the load, so the check below proves a refused
        // load writes nothing, for example no partial conversion of samples.
        const Bytes before = bad;
        EXPECT_EQ(StartModuleMusic(bad.data(), bad.size()), 0) << c.name;
        EXPECT_EQ(bad, before) << c.name;
    }
    // The undamaged image is still accepted, so every refusal above comes from its damage.
    Bytes copy = good;
    EXPECT_NE(StartModuleMusic(copy.data(), copy.size()), 0);
}

TEST_F(Music, EffectsShapeTheNotes) {
    // Rows of 6 ticks at tempo 125: 882 frames a tick.
    auto song = NoteSong({49}, {0}, 0, 64, 6);
    auto& p = song.patterns[0];
    // Row 0 runs ticks 0 to 5; the cut lands at tick 3.
    p.At(0, 0).effect = mxm::kExtended;  // cut at tick 3
    p.At(0, 0).param = 0xC3;
    p.At(2, 0) = {49, 2, 0, mxm::kVolumeSlide, 0x08};  // down 8 a tick for 5 ticks: 64 -> 24
    p.At(4, 0) = {61, 2, 0, mxm::kTonePorta, 0x20};    // towards C-5 at 2 semitones a tick, from C-4
    p.At(5, 0) = {0, 0, mxm::VolumeColumn(32), mxm::kTonePorta, 0};  // goes on with the remembered speed
    ASSERT_TRUE(Load(song));
    PlayModuleFromStart();
    const auto pcm = headless::RenderAudio(6 * 6 * 882);
    // The level of one tick, leaving out its first 100 frames; offsets are doubled because the
    // buffer holds two channels per frame.
    auto rmsOf = [&](int tick) {
        std::vector<std::int16_t> part(pcm.begin() + 2 * (tick * 882 + 100), pcm.begin() + 2 * (tick * 882 + 882));
        return Rms(part);
    };
    // Tick 2 lies before the cut and tick 4 after it.
    EXPECT_GT(rmsOf(2), 1000);
    EXPECT_EQ(rmsOf(4), 0.0);  // cut
    // Row 2 begins at tick 12 and its last tick is 17: five slides of 8 take 64 to 24, a ratio of
    // 0.375.
    EXPECT_NEAR(rmsOf(12 + 5) / rmsOf(12), 24.0 / 64.0, 0.01);
    // Row 4 begins at tick 24.
    EXPECT_NEAR(Frequency(pcm, 24 * 882 + 100, 25 * 882), kC4, 1.0);                      // tick 0: no slide yet
    // Tick 26 is two slide ticks in at 2 semitones each: 4 semitones above C-4.
    EXPECT_NEAR(Frequency(pcm, 26 * 882 + 100, 27 * 882), kC4 * std::pow(2.0, 4 / 12.0), 2.0);  // two ticks on
    // Row 5 covers ticks 30 to 35, and by then the pitch has reached C-5 and stays there.
    EXPECT_NEAR(Frequency(pcm, 31 * 882 + 100, 36 * 882), kC4 * 2, 2.0);                  // arrived, held
    // Tick 33 lies in row 5, where the volume column sets 32 of 64, so the level is half that of
    // tick 2 at full volume.
    EXPECT_NEAR(rmsOf(33) / rmsOf(2), 0.5, 0.02);  // the volume column halved it
}

TEST_F(Music, PatternBreakAndPositionJumpChangeTheOrder) {
    // Speed 1 makes each row one tick, 882 frames; restart 0.
    auto song = NoteSong({49, 56, 61}, {0, 1, 2}, 0, 4, 1);
    song.patterns[0].At(1, 1).effect = mxm::kPositionJump;  // after row 1 of order 0: order 2
    song.patterns[0].At(1, 1).param = 2;
    song.patterns[2].At(0, 1).effect = mxm::kPatternBreak;  // after row 0 of order 2: row 0 of order 0 (past the end)
    song.patterns[2].At(0, 1).param = 0x00;
    ASSERT_TRUE(Load(song));
    PlayModuleFromStart();
    const auto pcm = headless::RenderAudio(8 * 882);
    // Rows: order 0 rows 0-1 (C-4), order 2 row 0 (C-5), order 0 row 0... (C-4 restarts).
    EXPECT_NEAR(Frequency(pcm, 100, 2 * 882), kC4, 1.0);
    EXPECT_NEAR(Frequency(pcm, 2 * 882 + 100, 3 * 882), kC4 * 2, 2.0);
    // Rows 3 and 4 of the output, after the break has sent play back to order 0.
    EXPECT_NEAR(Frequency(pcm, 3 * 882 + 100, 5 * 882), kC4, 1.0);
}

TEST_F(Music, GameThreadAndAudioThreadDoNotRace) {
    const Bytes pristine = mxm::WriteMxm(NoteSong({49, 56, 61}, {0, 1, 2}, 1, 4, 1), 12000);
    std::vector<std::int16_t> wav;  // a short WAV image
    Bytes wavImage = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                      0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 2, 0, 0};
    wavImage.resize(wavImage.size() + 512, 0x40);
    // The sound slot that the game thread plays and stops alongside the music in every round.
    ASSERT_NE(LoadSoundFromMemory(1, wavImage.data(), wavImage.size()), 0);

    Bytes buffer(12000);
    std::atomic<bool> done{false};
    // Renders 256-frame blocks without pause until `done` is set, so every game-thread call below
    // overlaps audio rendering.
    std::thread audio([&] {
        while (!done) headless::RenderAudio(256);
    });
    // 300 rounds cycle the start order through 0, 1 and 2. An effect starts every other round,
    // playback stops every third round, and the player is released at the end of each round.
    for (int round = 0; round < 300; ++round) {
        // A fresh copy each round, because loading rewrites the buffer in place.
        std::memcpy(buffer.data(), pristine.data(), pristine.size());  // unpack again
        ASSERT_NE(StartModuleMusic(buffer.data(), buffer.size()), 0);
        PlayModuleFromOrder(round % 3);
        PlaySoundOnce(1);
        SetModuleVolumePercent(50 + round % 50);
        if (round % 2) StartSoundEffect(1, 1);
        std::this_thread::yield();
        if (round % 3 == 0) StopModulePlayback();
        StopSoundEffect(1);
        ReleaseModulePlayer();
        // After release, any read of the buffer by the audio thread would find bytes that are not
        // a valid image.
        std::memset(buffer.data(), 0xFF, buffer.size());  // the next block overwrites the buffer
    }
    // The audio thread ends only after the last release, and it is joined before the buffers go
    // out of scope.
    done = true;
    audio.join();
}

}  // namespace
