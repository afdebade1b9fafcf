#pragma once
// Writes MXM module images (the game's music format, described in platform/src/mxm-format.md) from a
// structured description of a song. The image is written with difference-coded sample data and padded
// with zero bytes to exactly the size asked for.
//
// Quick reference (see the format page for the details):
//   notes      1 (C-0) .. 96 (B-7), 0 none, 97 key off. Note 49 (C-4) plays a sample at 8363 Hz when its
//              relative note and finetune are 0; a sample recorded at R Hz sounds at its own pitch on C-4 with
//              relativeNote + finetune / 128 = 12 * log2(R / 8363).
//   instrument 1..instruments in a cell, 0 none.
//   volume     the volume column: 0 nothing, 0x10..0x50 sets volume 0..64.
//   effects    0x0 xy arpeggio, 0x1 xx portamento up, 0x2 xx portamento down (xx/16 semitone per tick),
//              0x3 xx tone portamento, 0x4 xy vibrato (speed x, depth y/8 semitone), 0xA xy volume slide
//              (up x or down y per tick), 0xB xx position jump, 0xC xx set volume, 0xD xx pattern break
//              (row given as two decimal digits), 0xE Cx note cut at tick x, 0xE Dx note delay to tick x,
//              0xF xx speed (1..31) or tempo (32..255). Parameter 0 repeats the last one for 1, 2, 3, 4, A.
//   timing     speed = ticks per row, a tick lasts 2.5 / tempo seconds.
//   mixing     each channel at volume 64 is scaled by 0.5 / sqrt(channels) before the module volume.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mxm {

constexpr std::uint8_t kNoNote = 0;
constexpr std::uint8_t kKeyOff = 97;
// Note number of an octave (0..7) and semitone (0 = C .. 11 = B): MakeNote(4, 0) is C-4, 49.
constexpr std::uint8_t MakeNote(int octave, int semitone) { return static_cast<std::uint8_t>(1 + octave * 12 + semitone); }

// Effect numbers.
enum Effect : std::uint8_t {
    kArpeggio = 0x0,
    kPortaUp = 0x1,
    kPortaDown = 0x2,
    kTonePorta = 0x3,
    kVibrato = 0x4,
    kVolumeSlide = 0xA,
    kPositionJump = 0xB,
    kSetVolume = 0xC,
    kPatternBreak = 0xD,
    kExtended = 0xE,   // parameter 0xCx note cut, 0xDx note delay
    kSpeedTempo = 0xF,
};
// Volume-column byte that sets volume v (0..64).
constexpr std::uint8_t VolumeColumn(int v) { return static_cast<std::uint8_t>(0x10 + v); }

struct MxmCell {
    std::uint8_t note = 0;        // 0 none, 1..96, 97 key off
    std::uint8_t instrument = 0;  // 0 none, 1..instruments
    std::uint8_t volume = 0;      // 0 or 0x10..0x50
    std::uint8_t effect = 0;      // 0x0..0xF (with parameter 0, effect 0 is nothing)
    std::uint8_t param = 0;
};

struct MxmPattern {
    int rows = 64;                 // 1..256
    int channels = 0;              // must equal the song's channels
    std::vector<MxmCell> cells;    // rows x channels, row by row

    MxmPattern() = default;
    MxmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(static_cast<std::size_t>(rowCount) * channelCount) {}
    MxmCell& At(int row, int channel) { return cells.at(static_cast<std::size_t>(row) * channels + channel); }
    const MxmCell& At(int row, int channel) const { return cells.at(static_cast<std::size_t>(row) * channels + channel); }
};

struct MxmSample {
    bool sixteenBit = false;
    std::vector<std::int16_t> data;  // the points; for 8-bit samples each must be -128..127
    std::uint32_t loopStart = 0;     // in points
    std::uint32_t loopLength = 0;    // 0 = no loop (forward loop otherwise); loopStart + loopLength <= size
    std::uint8_t volume = 64;        // 0..64
    std::uint8_t pan = 128;          // 0 left, 128 centre, 255 right
    std::int8_t relativeNote = 0;
    std::int8_t finetune = 0;        // 1/128 semitone
};

struct MxmInstrument {
    std::vector<MxmSample> samples;       // 0..16
    std::array<std::uint8_t, 96> keymap{};  // note 1..96 -> index into samples (all 0: the first sample)
};

struct MxmSong {
    int channels = 4;                     // 1..32
    int speed = 6;                        // 1..31
    int tempo = 125;                      // 32..255
    int restart = 0;                      // order position where play goes on after the last one
    std::vector<std::uint8_t> orders;     // 1..256 pattern numbers
    std::array<std::uint8_t, 32> pans;    // initial pan of each channel
    std::vector<MxmPattern> patterns;     // 1..256
    std::vector<MxmInstrument> instruments;  // 0..128

    MxmSong() { pans.fill(128); }
};

// Thrown by WriteMxm for a song that breaks a limit above or does not fit the size asked for.
struct MxmError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The MXM image of `song`, sample data difference-coded, zero-padded to exactly `exactSize` bytes.
// Throws MxmError when the song is invalid or its image needs more than exactSize bytes.
std::vector<unsigned char> WriteMxm(const MxmSong& song, std::size_t exactSize);

// The size of the unpadded image, to see how much room a song leaves. Throws MxmError when invalid.
std::size_t MxmImageSize(const MxmSong& song);

}  // namespace mxm
