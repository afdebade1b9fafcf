// The module writer: the header it lays out, the exact size, and the songs it refuses.
#include <gtest/gtest.h>

#include <functional>

#include "tools/mxmwrite/mxm_writer.h"

namespace {

// A valid song with 3 channels, 3 orders over 2 patterns and 2 instruments. Instrument 0 holds a
// 16-bit sample and an 8-bit one, and instrument 1 holds a single 8-bit sample.
mxm::MxmSong SmallSong() {
    mxm::MxmSong song;
    song.channels = 3;
    song.speed = 5;
    song.tempo = 112;
    song.restart = 1;
    song.orders = {0, 1, 1};
    song.pans[2] = 40;
    song.patterns = {mxm::MxmPattern(16, 3), mxm::MxmPattern(8, 3)};
    song.patterns[0].At(0, 0) = {49, 1, 0, 0, 0};
    song.instruments.resize(2);
    mxm::MxmSample eight, sixteen;
    eight.data = {0, 10, -10, 127, -128};
    sixteen.sixteenBit = true;
    sixteen.data = {0, 1000, -32768, 32767};
    song.instruments[0].samples = {sixteen, eight};
    song.instruments[0].keymap[60] = 1;
    song.instruments[1].samples = {eight};
    return song;
}

std::uint32_t Get32(const std::vector<unsigned char>& b, std::size_t at) {
    // Little-endian read. The top byte is widened to 32 bits before the shift by 24 so that it
    // cannot move into an int's sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(MxmWrite, LaysOutTheHeaderAndPadsToTheExactSize) {
    const mxm::MxmSong song = SmallSong();
    const std::size_t needed = mxm::MxmImageSize(song);
    // Asking for 77 bytes more than needed checks that the writer fills the whole requested size
    // with zeros after the real image.
    const auto image = mxm::WriteMxm(song, needed + 77);
    ASSERT_EQ(image.size(), needed + 77);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 4), std::string("MXM\0", 4));
    EXPECT_EQ(Get32(image, 4), 3u);   // orders
    EXPECT_EQ(Get32(image, 8), 1u);   // restart
    EXPECT_EQ(Get32(image, 12), 3u);  // channels
    EXPECT_EQ(Get32(image, 16), 2u);  // patterns
    EXPECT_EQ(Get32(image, 20), 2u);  // instruments
    EXPECT_EQ(image[24], 5);
    EXPECT_EQ(image[25], 112);
    EXPECT_EQ(image[26] | image[27] << 8, 5);
    // Two 8-bit samples are counted because instrument 1's sample is counted as well as instrument
    // 0's.
    EXPECT_EQ(Get32(image, 32), 2u);  // 8-bit samples
    EXPECT_EQ(Get32(image, 36), 1u);  // 16-bit samples
    EXPECT_EQ(image[48 + 2], 40);
    EXPECT_EQ(image[48 + 3], 128);
    EXPECT_EQ(image[80 + 2], 1);
    for (std::size_t i = needed; i < image.size(); ++i) EXPECT_EQ(image[i], 0);
    // The first 8-bit sample's data, difference-coded, opens the sample data.
    const std::uint32_t data = Get32(image, 28);
    EXPECT_EQ(Get32(image, Get32(image, 1872)), data);
    // Each byte is the difference from the previous sample. For example, 127 - (-10) = 137 and
    // -128 - 127 = -255, which is stored as the byte 1.
    const int deltas[] = {0, 10, -20, 137, -255};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(image[data + i], static_cast<unsigned char>(deltas[i])) << i;
}

TEST(MxmWrite, RefusesSongsThatBreakALimitOrDoNotFit) {
    const std::size_t needed = mxm::MxmImageSize(SmallSong());
    // One byte short of MxmImageSize must throw rather than cut the image short.
    EXPECT_THROW(mxm::WriteMxm(SmallSong(), needed - 1), mxm::MxmError);
    // Each change breaks exactly one rule of the otherwise valid song. For example, order 2 names
    // a third pattern, restart 3 equals the order count, instrument 3 is past the two instruments,
    // and a loop of 3 + 3 runs past 5 samples.
    const std::function<void(mxm::MxmSong&)> faults[] = {
        [](mxm::MxmSong& s) { s.channels = 33; },
        [](mxm::MxmSong& s) { s.orders.push_back(2); },
        [](mxm::MxmSong& s) { s.restart = 3; },
        [](mxm::MxmSong& s) { s.speed = 0; },
        [](mxm::MxmSong& s) { s.tempo = 31; },
        [](mxm::MxmSong& s) { s.patterns[1].At(0, 0).instrument = 3; },
        [](mxm::MxmSong& s) { s.patterns[1].At(0, 0).note = 98; },
        [](mxm::MxmSong& s) { s.patterns[1].At(0, 0).volume = 0x51; },
        [](mxm::MxmSong& s) { s.patterns[1].At(0, 0).effect = 0x10; },
        [](mxm::MxmSong& s) { s.patterns[1].cells.pop_back(); },
        [](mxm::MxmSong& s) { s.instruments[1].samples[0].data[0] = 128; },
        [](mxm::MxmSong& s) { s.instruments[1].samples[0].loopStart = 3, s.instruments[1].samples[0].loopLength = 3; },
        [](mxm::MxmSong& s) { s.instruments[1].keymap[0] = 1; },
        [](mxm::MxmSong& s) { s.instruments[1].samples[0].volume = 65; },
    };
    for (std::size_t i = 0; i < std::size(faults); ++i) {
        mxm::MxmSong song = SmallSong();
        faults[i](song);
        // The large size rules out running out of room, so any throw comes from the fault itself.
        EXPECT_THROW(mxm::WriteMxm(song, 100000), mxm::MxmError) << "fault " << i;
    }
}

}  // namespace
