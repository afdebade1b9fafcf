// The module player: loads MXM images (see mxm-format.md), checking every count, offset and length,
// and plays them in place on the audio thread: patterns and samples are read from the image while it
// plays, the 10,064-byte header is copied into the player. Channels are mixed with linear
// interpolation and short volume ramps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio.h"
#include "internal.h"
#include "platform/music.h"

namespace plat {
namespace {

// The fixed header is copied into the player, and InImage refuses any offset that points back into
// it.
constexpr std::size_t kHeaderSize = 10064;
// Sizes the channel array; Parse accepts 1..32 channels.
constexpr int kMaxChannels = 32;
// Each gain change is spread over this many frames to avoid clicks.
constexpr int kRampFrames = 64;
// 1536 units make one octave (12 × 128), so the pitch is clamped to ±15360.
constexpr int kPitchLimit = 10 * 1536;  // ten octaves either side of C-4, in 1/128 semitone

// Reads little-endian values byte by byte, so the image needs no particular alignment.
std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
unsigned Read16(const unsigned char* p) { return p[0] | p[1] << 8; }

// Filled from a sample's 24-byte header. Lengths and loop values count points, not bytes.
struct SampleInfo {
    std::uint32_t data = 0;  // offset in the image
    std::uint32_t length = 0, loopStart = 0, loopLength = 0;
    int volume = 64, pan = 128, relativeNote = 0, finetune = 0;
    bool sixteenBit = false;
};

// keymap takes note n (1..96) at index n-1 to a slot of samples; each slot holds a global sample
// number.
struct InstrumentInfo {
    int sampleCount = 0;
    std::array<std::uint8_t, 96> keymap{};
    std::array<std::uint16_t, 16> samples{};
};

struct PatternInfo {
    std::uint32_t cells = 0;  // offset of the packed cells
    std::uint32_t size = 0;
    int rows = 0;
};

// A note of 0 means none, 1..96 are notes and 97 is note-off. A volume of 0 means none, and
// 0x10..0x50 sets 0..64.
struct Cell {
    std::uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

// Reads packed cells in order; stops (and reports failure) rather than read past its bounds.
class CellReader {
public:
    CellReader() = default;
    CellReader(const unsigned char* data, std::uint32_t size) : data_(data), size_(size) {}
    // Byte forms: below 0x80, a full cell whose note is that byte, followed by four bytes.
    // 0x80..0x9F is a mask of the fields that follow. 0xC0..0xFF is a run of empty cells, this one
    // plus b-0xC0 more, so 0xC3 gives four. 0xA0..0xBF fails.
    bool Next(Cell& c) {
        c = Cell{};
        if (empty_ > 0) {
            --empty_;
            return true;
        }
        if (at_ >= size_) return false;
        const unsigned b = data_[at_++];
        if (b < 0x80) {
            // at_ never exceeds size_, so this subtraction cannot wrap.
            if (size_ - at_ < 4) return false;
            c = {static_cast<std::uint8_t>(b), data_[at_], data_[at_ + 1], data_[at_ + 2], data_[at_ + 3]};
            at_ += 4;
            return true;
        }
        if (b >= 0xC0) {
            empty_ = b - 0xC0;
            return true;
        }
        if (b >= 0xA0) return false;
        std::uint8_t* fields[5] = {&c.note, &c.instrument, &c.volume, &c.effect, &c.param};
        for (int f = 0; f < 5; ++f)
            if (b & (1u << f)) {
                if (at_ >= size_) return false;
                *fields[f] = data_[at_++];
            }
        return true;
    }
    // Pending empty cells count as unread, so a run that reaches past a pattern's last cell makes
    // Parse fail.
    bool AtEnd() const { return empty_ == 0 && at_ == size_; }

private:
    const unsigned char* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t at_ = 0;
    unsigned empty_ = 0;
};

// position and step are 32.32 fixed point, in points per output frame. The gains ramp toward the
// targets by the deltas for ramp frames.
struct Voice {
    bool active = false;
    int sample = 0;
    std::uint64_t position = 0;  // 32.32 fixed point, in points
    std::uint64_t step = 0;
    float gainL = 0, gainR = 0, targetL = 0, targetR = 0, deltaL = 0, deltaR = 0;
    int ramp = 0;

    // Returns early when the voice has already settled on these gains, so the per-tick UpdateVoice
    // does not restart a ramp each tick. The deltas start from the current gains, so retargeting
    // in mid-ramp continues smoothly.
    void SetTarget(float l, float r) {
        if (l == targetL && r == targetR && ramp == 0 && gainL == l && gainR == r) return;
        targetL = l;
        targetR = r;
        ramp = kRampFrames;
        deltaL = (l - gainL) / kRampFrames;
        deltaR = (r - gainR) / kRampFrames;
    }
};

struct Channel {
    int instrument = 0;  // 1-based, 0 none
    int sample = -1;     // global sample number, -1 none
    int volume = 0;      // 0..64
    int pan = 128;
    // Note 49 with no relative note or finetune gives 0 (C-4); note 61 gives 1536, one octave up.
    int pitch = 0;       // 1/128 semitone, 0 = C-4 at 8363 Hz
    int targetPitch = 0;
    int pitchOffset = 0; // arpeggio and vibrato, this tick
    Cell cell;
    int portaUp = 0, portaDown = 0, tonePorta = 0, vibratoSpeed = 0, vibratoDepth = 0, vibratoPhase = 0, volumeSlide = 0;
    int cutTick = -1, delayTick = -1;
    Voice voice;
    // Receives the previous voice in FadeOut, so a cut note ramps to silence alongside the new
    // one.
    Voice fading;  // the previous note, ramping out
};

struct Module {
    bool loaded = false;
    bool playing = false;
    unsigned char* image = nullptr;
    std::size_t size = 0;
    std::array<unsigned char, kHeaderSize> header{};
    int orders = 0, restart = 0, channels = 0;
    int initialSpeed = 6, initialTempo = 125;
    std::vector<SampleInfo> samples;
    std::vector<InstrumentInfo> instruments;
    std::vector<PatternInfo> patterns;
    // Set to 0.5/sqrt(channels) on load; 4 channels give 0.25.
    float channelScale = 0;
    int volumePercent = 100;

    // Play position.
    int order = 0, row = 0, tick = 0, speed = 6, tempo = 125;
    int pattern = 0;
    CellReader reader;
    // Set to -1 to force SeekRow to rebuild the reader.
    int readerRow = 0;  // the row the reader will give next
    int jumpOrder = -1, breakRow = -1;
    // framesLeft is how many output frames remain before the next tick. frameRemainder carries the
    // remainder of the per-tick division.
    int framesLeft = 0, frameRemainder = 0;
    std::array<Channel, kMaxChannels> ch{};
};

// The single player instance. The audio thread mixes from it, so the public calls change it only
// while holding AudioLock.
Module& M() {  // guarded by the audio lock
    static Module m;
    return m;
}

struct AudioLock {
    AudioLock() { BackendAudioLock(); }
    ~AudioLock() { BackendAudioUnlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// ---- Loading ----

bool InImage(std::size_t size, std::uint64_t offset, std::uint64_t length) {
    // The offset + length sum is never formed: a 24-byte block at offset 19,990 of a 20,000-byte
    // image fails because 24 > 10.
    return offset >= kHeaderSize && offset <= size && length <= size - offset;
}

// Checks the whole image and fills the tables; touches nothing when it fails.
bool Parse(const unsigned char* img, std::size_t size, Module& m) {
    // The four compared bytes are "MXM" and the literal's terminating zero.
    if (img == nullptr || size < kHeaderSize || std::memcmp(img, "MXM", 4) != 0) return false;
    const std::uint32_t orders = Read32(img + 4), restart = Read32(img + 8), channels = Read32(img + 12);
    const std::uint32_t patterns = Read32(img + 16), instruments = Read32(img + 20);
    const unsigned speed = img[24], tempo = img[25], flags = Read16(img + 26);
    const std::uint32_t sampleData = Read32(img + 28), eight = Read32(img + 32), sixteen = Read32(img + 36);
    if (orders < 1 || orders > 256 || restart >= orders || channels < 1 || channels > 32) return false;
    if (patterns < 1 || patterns > 256 || instruments > 128) return false;
    if (speed < 1 || speed > 31 || tempo < 32) return false;
    // Bit 0 must be set and only bits 0 and 2 may be set. Bit 2 marks difference-coded sample
    // data, which StartModuleMusic undoes.
    if ((flags & 1) == 0 || (flags & ~5u) != 0) return false;
    if (sampleData < kHeaderSize || sampleData > size) return false;
    // Each count is capped first, so their sum cannot wrap.
    if (eight > 2048 || sixteen > 2048 || eight + sixteen > 2048) return false;
    // The order table starts at byte 80 of the header; each entry is a pattern number.
    for (std::uint32_t o = 0; o < orders; ++o)
        if (img[80 + o] >= patterns) return false;

    const std::uint32_t sampleCount = eight + sixteen;
    std::vector<SampleInfo> samples(sampleCount);
    for (std::uint32_t k = 0; k < sampleCount; ++k) {
        // The header tables hold offsets: channel pans at 48, orders at 80, instruments at 336,
        // patterns at 848 and samples at 1872. The sample table ends exactly at 10,064.
        const std::uint32_t at = Read32(img + 1872 + 4 * k);
        if (!InImage(size, at, 24)) return false;
        const unsigned char* h = img + at;
        SampleInfo& s = samples[k];
        s.data = Read32(h);
        s.length = Read32(h + 4);
        s.loopStart = Read32(h + 8);
        s.loopLength = Read32(h + 12);
        s.volume = h[16];
        s.pan = h[17];
        s.relativeNote = static_cast<std::int8_t>(h[18]);
        s.finetune = static_cast<std::int8_t>(h[19]);
        s.sixteenBit = (h[20] & 0x10) != 0;
        // The flag byte may carry only bit 4 (16-bit). The 8-bit samples come first, so sample k
        // is 16-bit exactly when k >= eight.
        if ((h[20] & ~0x10u) != 0 || s.sixteenBit != (k >= eight) || s.volume > 64) return false;
        // Sample data must lie at or past sampleData; a 16-bit sample takes two bytes per point.
        if (s.data < sampleData || !InImage(size, s.data, std::uint64_t{s.length} * (s.sixteenBit ? 2 : 1)))
            return false;
        if (s.loopStart > s.length || s.loopLength > s.length - s.loopStart) return false;
    }

    std::vector<InstrumentInfo> inst(instruments);
    for (std::uint32_t i = 0; i < instruments; ++i) {
        const std::uint32_t at = Read32(img + 336 + 4 * i);
        // An instrument block is 100 bytes: a sample count at +0, the keymap at +4..+99, and then
        // count 16-bit sample numbers at +100.
        if (!InImage(size, at, 100)) return false;
        InstrumentInfo& info = inst[i];
        info.sampleCount = static_cast<int>(Read16(img + at));
        if (info.sampleCount > 16 || !InImage(size, at, 100 + 2 * std::uint64_t(info.sampleCount))) return false;
        for (int k = 0; k < 96; ++k) {
            info.keymap[k] = img[at + 4 + k];
            // With no samples, every keymap entry must be 0; StartNote returns before using it.
            if (info.keymap[k] >= std::max(info.sampleCount, 1)) return false;
        }
        for (int k = 0; k < info.sampleCount; ++k) {
            info.samples[k] = static_cast<std::uint16_t>(Read16(img + at + 100 + 2 * k));
            if (info.samples[k] >= sampleCount) return false;
        }
    }

    std::vector<PatternInfo> pats(patterns);
    for (std::uint32_t p = 0; p < patterns; ++p) {
        const std::uint32_t at = Read32(img + 848 + 4 * p);
        if (!InImage(size, at, 8)) return false;
        PatternInfo& info = pats[p];
        info.rows = static_cast<int>(Read16(img + at));
        info.size = Read32(img + at + 4);
        info.cells = at + 8;
        if (info.rows < 1 || info.rows > 256 || !InImage(size, info.cells, info.size)) return false;
        CellReader reader(img + info.cells, info.size);
        Cell c;
        // Exactly rows × channels cells must decode, and AtEnd then demands that nothing is left
        // over. After this, playback's reads and skips within a pattern stay inside its cells.
        for (std::uint32_t n = 0; n < std::uint32_t(info.rows) * channels; ++n) {
            if (!reader.Next(c)) return false;
            // Instrument numbers are 1-based, with 0 for none, so the count itself is allowed.
            if (c.note > 97 || c.instrument > instruments || c.effect > 0x0F) return false;
            if (c.volume != 0 && (c.volume < 0x10 || c.volume > 0x50)) return false;
        }
        if (!reader.AtEnd()) return false;
    }

    // m is written only after every check has passed, so a failed parse leaves it as it was.
    m.orders = static_cast<int>(orders);
    m.restart = static_cast<int>(restart);
    m.channels = static_cast<int>(channels);
    m.initialSpeed = static_cast<int>(speed);
    m.initialTempo = static_cast<int>(tempo);
    m.samples = std::move(samples);
    m.instruments = std::move(inst);
    m.patterns = std::move(pats);
    return true;
}

// Turns difference-coded sample data into points, in place.
void UndoDifferences(unsigned char* img, const std::vector<SampleInfo>& samples) {
    for (const SampleInfo& s : samples) {
        unsigned char* p = img + s.data;
        if (s.sixteenBit) {
            unsigned value = 0;
            for (std::uint32_t i = 0; i < s.length; ++i, p += 2) {
                value = (value + Read16(p)) & 0xFFFF;
                p[0] = static_cast<unsigned char>(value);
                p[1] = static_cast<unsigned char>(value >> 8);
            }
        } else {
            unsigned char value = 0;
            for (std::uint32_t i = 0; i < s.length; ++i) {
                value = static_cast<unsigned char>(value + p[i]);
                p[i] = value;
            }
        }
    }
}

// ---- Playing ----

std::uint64_t StepFor(int pitch) {
    if (pitch > kPitchLimit) pitch = kPitchLimit;
    if (pitch < -kPitchLimit) pitch = -kPitchLimit;
    const double rate = 8363.0 * std::exp2(pitch / 1536.0);
    return static_cast<std::uint64_t>(rate / kMixRate * 4294967296.0);
}

// The pan law sqrt(1-p), sqrt(p) keeps L² + R² equal to level²; pan 128 gives each side about
// 0.705 × level.
void UpdateVoice(Module& m, Channel& c) {
    if (!c.voice.active) return;
    c.voice.step = StepFor(c.pitch + c.pitchOffset);
    const float level = m.channelScale * static_cast<float>(c.volume) / 64.0f * static_cast<float>(m.volumePercent) / 100.0f;
    const float pan = static_cast<float>(c.pan) / 255.0f;
    c.voice.SetTarget(level * std::sqrt(1.0f - pan), level * std::sqrt(pan));
}

// into takes the whole voice, position included, and ramps to zero. Whatever was fading before is
// overwritten.
void FadeOut(Voice& from, Voice& into) {
    into = from;
    into.SetTarget(0, 0);
    from.active = false;
}

// fresh (the cell names an instrument) loads the sample's default volume and pan. Otherwise the
// channel's current ones carry over.
void StartNote(Module& m, Channel& c, int note, bool fresh) {
    if (c.instrument < 1 || c.instrument > static_cast<int>(m.instruments.size())) return;
    const InstrumentInfo& ins = m.instruments[c.instrument - 1];
    if (c.voice.active) FadeOut(c.voice, c.fading);
    if (ins.sampleCount == 0) return;
    c.sample = ins.samples[ins.keymap[note - 1]];
    const SampleInfo& s = m.samples[c.sample];
    c.pitch = c.targetPitch = (note - 49 + s.relativeNote) * 128 + s.finetune;
    if (fresh) {
        c.volume = s.volume;
        c.pan = s.pan;
    }
    c.voice = Voice{};
    // A zero-length sample leaves the voice inactive, so Mix skips it.
    c.voice.active = s.length > 0;
    c.voice.sample = c.sample;
    c.vibratoPhase = 0;
}

// The note, instrument and volume column of a cell (at tick 0, or at the tick of a note delay).
void TriggerCell(Module& m, Channel& c, const Cell& cell) {
    if (cell.instrument != 0) c.instrument = cell.instrument;
    const bool tonePorta = cell.effect == 0x3;
    if (cell.note >= 1 && cell.note <= 96) {
        if (tonePorta && c.voice.active && c.sample >= 0) {
            const SampleInfo& s = m.samples[c.sample];
            c.targetPitch = (cell.note - 49 + s.relativeNote) * 128 + s.finetune;
            if (cell.instrument != 0) {
                c.volume = s.volume;
                c.pan = s.pan;
            }
        } else {
            StartNote(m, c, cell.note, cell.instrument != 0);
        }
    } else if (cell.note == 97) {
        if (c.voice.active) FadeOut(c.voice, c.fading);
    } else if (cell.instrument != 0 && c.sample >= 0) {
        c.volume = m.samples[c.sample].volume;
        c.pan = m.samples[c.sample].pan;
    }
    // The volume column is applied last, so it overrides the sample defaults set above.
    if (cell.volume >= 0x10 && cell.volume <= 0x50) c.volume = cell.volume - 0x10;
}

// A parameter of 0 reuses the previous nonzero one.
void Remember(int& memory, int param) {
    if (param != 0) memory = param;
}

// Runs at tick 0 only. It stores effect memory, volume, speed and tempo, the row's jump or break,
// and the note cut and delay ticks that TickEffects acts on.
void RowEffects(Module& m, Channel& c, const Cell& cell) {
    const int x = cell.param >> 4, y = cell.param & 0x0F;
    switch (cell.effect) {
        case 0x1: Remember(c.portaUp, cell.param); break;
        case 0x2: Remember(c.portaDown, cell.param); break;
        case 0x3: Remember(c.tonePorta, cell.param); break;
        case 0x4:
            if (x) c.vibratoSpeed = x;
            if (y) c.vibratoDepth = y;
            break;
        case 0xA: Remember(c.volumeSlide, cell.param); break;
        // Bxx alone enters the new order at row 0; a Dxx on the same row supplies the row instead.
        case 0xB:
            m.jumpOrder = cell.param;
            if (m.breakRow < 0) m.breakRow = 0;
            break;
        case 0xC: c.volume = cell.param > 64 ? 64 : cell.param; break;
        case 0xD:
            // The parameter is read as decimal digits: 0x32 means row 32. EnterOrder turns a row
            // past the pattern's end into 0.
            m.breakRow = x * 10 + y;
            break;
        case 0xE:
            if (x == 0xC) c.cutTick = y;
            if (x == 0xD && y > 0) c.delayTick = y;
            break;
        case 0xF:
            // Values of 32 and above set the tempo, 1..31 set the speed, and 0 is ignored.
            if (cell.param >= 32) m.tempo = cell.param;
            else if (cell.param > 0) m.speed = cell.param;
            break;
        default: break;
    }
}

// Runs on every tick, tick 0 included, and clears pitchOffset first, so arpeggio and vibrato never
// accumulate.
void TickEffects(Module& m, Channel& c) {
    const Cell& cell = c.cell;
    const int x = cell.param >> 4, y = cell.param & 0x0F;
    c.pitchOffset = 0;
    if (c.delayTick == m.tick) {
        TriggerCell(m, c, cell);
        c.delayTick = -1;
    }
    if (c.cutTick == m.tick) {
        c.volume = 0;
        c.cutTick = -1;
    }
    switch (cell.effect) {
        case 0x0:
            if (cell.param != 0) {
                // The steps cycle through +0, +x and +y semitones. With a parameter of 0x47, tick
                // 1 adds 4 × 128 = 512.
                const int step = m.tick % 3;
                c.pitchOffset = (step == 1 ? x : step == 2 ? y : 0) * 128;
            }
            break;
        case 0x1:
            // Moves 8 units per parameter step on every tick after 0: a parameter of 4 moves a
            // quarter semitone per tick.
            if (m.tick > 0) c.pitch = std::min(c.pitch + 8 * c.portaUp, kPitchLimit);
            break;
        case 0x2:
            if (m.tick > 0) c.pitch = std::max(c.pitch - 8 * c.portaDown, -kPitchLimit);
            break;
        case 0x3:
            if (m.tick > 0) {
                const int speed = 8 * c.tonePorta;
                if (c.pitch < c.targetPitch) c.pitch = std::min(c.pitch + speed, c.targetPitch);
                else c.pitch = std::max(c.pitch - speed, c.targetPitch);
            }
            break;
        case 0x4: {
            // One vibrato cycle is 64 phase steps. The depth is scaled by 16, so depth 8 swings
            // ±128 (one semitone).
            if (m.tick > 0) c.vibratoPhase = (c.vibratoPhase + c.vibratoSpeed) & 63;
            const double s = std::sin(c.vibratoPhase * (6.283185307179586 / 64.0));
            c.pitchOffset = static_cast<int>(std::lround(s * c.vibratoDepth * 16));
            break;
        }
        case 0xA:
            if (m.tick > 0) {
                const int up = c.volumeSlide >> 4, down = c.volumeSlide & 0x0F;
                // The up nibble wins when both nibbles are set.
                c.volume = up ? std::min(c.volume + up, 64) : std::max(c.volume - down, 0);
            }
            break;
        default: break;
    }
}

// The reader only moves forward. Any row other than the next one, and row 0 of a new pattern,
// rebuilds the reader and skips row × channels cells.
void SeekRow(Module& m, int row) {
    const PatternInfo& p = m.patterns[m.pattern];
    if (row != m.readerRow || row == 0) {
        m.reader = CellReader(m.image + p.cells, p.size);
        Cell skip;
        for (int n = 0; n < row * m.channels; ++n) m.reader.Next(skip);
    }
    m.readerRow = row;
}

// An order out of range falls back to restart, and a row past the pattern's end becomes 0.
// readerRow = -1 makes SeekRow rebuild.
void EnterOrder(Module& m, int order, int row) {
    if (order < 0 || order >= m.orders) order = m.restart;
    m.order = order;
    m.pattern = m.header[80 + order];
    if (row >= m.patterns[m.pattern].rows) row = 0;
    m.row = row;
    m.readerRow = -1;
    SeekRow(m, row);
}

// At tick 0, one cell per channel is read in channel order, which keeps the reader aligned on row
// boundaries.
void ProcessTick(Module& m) {
    if (m.tick == 0) {
        m.jumpOrder = -1;
        m.breakRow = -1;
        for (int i = 0; i < m.channels; ++i) {
            Channel& c = m.ch[i];
            Cell cell;
            m.reader.Next(cell);
            c.cell = cell;
            c.cutTick = -1;
            c.delayTick = -1;
            RowEffects(m, c, cell);
            // A note delay postpones the trigger to TickEffects at the delay tick.
            if (c.delayTick < 0) TriggerCell(m, c, cell);
            // Applied again after the trigger, so Cxx overrides both the volume column and the
            // sample defaults.
            if (cell.effect == 0xC) c.volume = cell.param > 64 ? 64 : cell.param;
        }
        ++m.readerRow;
    }
    for (int i = 0; i < m.channels; ++i) {
        TickEffects(m, m.ch[i]);
        UpdateVoice(m, m.ch[i]);
    }
    if (++m.tick >= m.speed) {
        m.tick = 0;
        // A breakRow of 0 or more means Bxx or Dxx was seen on this row; without Bxx playback goes
        // to the next order.
        if (m.breakRow >= 0) {
            EnterOrder(m, m.jumpOrder >= 0 ? m.jumpOrder : m.order + 1, m.breakRow);
        } else if (m.row + 1 >= m.patterns[m.pattern].rows) {
            EnterOrder(m, m.order + 1, 0);
        } else {
            ++m.row;
            SeekRow(m, m.row);
        }
    }
}

// Scales 16-bit points by 1/32768 and 8-bit ones by 1/128, so both land in -1..1. memcpy avoids
// unaligned reads.
template <bool kSixteen>
float Point(const unsigned char* data, std::uint32_t i) {
    if constexpr (kSixteen) {
        std::int16_t v;
        std::memcpy(&v, data + 2 * i, 2);
        return static_cast<float>(v) * (1.0f / 32768.0f);
    } else {
        return static_cast<float>(static_cast<std::int8_t>(data[i])) * (1.0f / 128.0f);
    }
}

// Interpolates between each point and the next one. Runs end before the last point, whose
// neighbour is the loop start or silence, and that point is mixed one frame at a time.
template <bool kSixteen>
void MixVoice(const Module& m, Voice& v, float* mix, int frames) {
    const SampleInfo& s = m.samples[v.sample];
    const unsigned char* data = m.image + s.data;
    const bool loops = s.loopLength > 0;
    const std::uint32_t end = loops ? s.loopStart + s.loopLength : s.length;
    int i = 0;
    while (i < frames) {
        std::uint32_t index = static_cast<std::uint32_t>(v.position >> 32);
        if (index >= end) {
            if (!loops) {
                v.active = false;
                return;
            }
            // The remainder keeps the position inside the loop even when a step jumps past it. For
            // a loop of 100..150 and position 152.5, over is 2.5 and the position becomes 102.5.
            const std::uint64_t over = v.position - (std::uint64_t{end} << 32);
            v.position = (std::uint64_t{s.loopStart} << 32) + over % (std::uint64_t{s.loopLength} << 32);
            index = static_cast<std::uint32_t>(v.position >> 32);
        }
        // Frames until the position reaches the last point (whose neighbour needs the wrap).
        const std::uint64_t limit = std::uint64_t{end - 1} << 32;
        // Rounds up, so every frame in the run reads index+1 < end. For 10.0 points to go and a
        // step of 3.0, the run is 4 frames (positions 0, 3, 6, 9).
        int run = 1;
        if (v.position < limit && v.step > 0) {
            const std::uint64_t n = (limit - v.position + v.step - 1) / v.step;
            run = n < static_cast<std::uint64_t>(frames - i) ? static_cast<int>(n) : frames - i;
            if (run < 1) run = 1;
        }
        // Runs are cut at the ramp's end, so the gains snap exactly to their targets once the ramp
        // finishes.
        if (v.ramp > 0 && run > v.ramp) run = v.ramp;
        if (index + 1 >= end) {  // the last point: its neighbour is the loop start or silence
            const float a = Point<kSixteen>(data, index);
            const float b = loops ? Point<kSixteen>(data, s.loopStart) : 0.0f;
            const float f = static_cast<float>(v.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            const float x = a + (b - a) * f;
            mix[2 * i] += x * v.gainL;
            mix[2 * i + 1] += x * v.gainR;
            v.position += v.step;
            if (v.ramp > 0) {
                v.gainL += v.deltaL;
                v.gainR += v.deltaR;
                if (--v.ramp == 0) {
                    v.gainL = v.targetL;
                    v.gainR = v.targetR;
                }
            }
            ++i;
            continue;
        }
        float gl = v.gainL, gr = v.gainR;
        const float dl = v.ramp > 0 ? v.deltaL : 0.0f, dr = v.ramp > 0 ? v.deltaR : 0.0f;
        std::uint64_t pos = v.position;
        const std::uint64_t step = v.step;
        float* out = mix + 2 * i;
        for (int k = 0; k < run; ++k) {
            const std::uint32_t at = static_cast<std::uint32_t>(pos >> 32);
            const float a = Point<kSixteen>(data, at);
            const float b = Point<kSixteen>(data, at + 1);
            const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * (1.0f / 4294967296.0f);
            const float x = a + (b - a) * f;
            out[2 * k] += x * gl;
            out[2 * k + 1] += x * gr;
            gl += dl;
            gr += dr;
            pos += step;
        }
        v.position = pos;
        v.gainL = gl;
        v.gainR = gr;
        if (v.ramp > 0) {
            v.ramp -= run;
            if (v.ramp == 0) {
                v.gainL = v.targetL;
                v.gainR = v.targetR;
            }
        }
        i += run;
    }
}

// A silent, settled voice only has its position advanced, wrapped or ended the same way as in
// MixVoice.
void Mix(const Module& m, Voice& v, float* mix, int frames) {
    if (!v.active) return;
    if (v.ramp == 0 && v.gainL == 0 && v.gainR == 0) {  // silent: only the position moves
        const SampleInfo& s = m.samples[v.sample];
        const std::uint32_t end = s.loopLength > 0 ? s.loopStart + s.loopLength : s.length;
        v.position += v.step * static_cast<std::uint64_t>(frames);
        if ((v.position >> 32) >= end) {
            if (s.loopLength == 0) {
                v.active = false;
            } else {
                const std::uint64_t over = v.position - (std::uint64_t{end} << 32);
                v.position = (std::uint64_t{s.loopStart} << 32) + over % (std::uint64_t{s.loopLength} << 32);
            }
        }
        return;
    }
    if (m.samples[v.sample].sixteenBit) MixVoice<true>(m, v, mix, frames);
    else MixVoice<false>(m, v, mix, frames);
}

void StopChannels(Module& m) {
    for (Channel& c : m.ch) {
        if (c.voice.active) FadeOut(c.voice, c.fading);
    }
}

// Fading voices survive the reset, so notes cut by a restart still ramp out. Each channel's pan
// comes from header byte 48 + i.
void BeginPlay(Module& m, int order) {
    StopChannels(m);
    for (int i = 0; i < kMaxChannels; ++i) {
        Voice fading = m.ch[i].fading;
        m.ch[i] = Channel{};
        m.ch[i].fading = fading;
        m.ch[i].pan = m.header[48 + i];
    }
    m.speed = m.initialSpeed;
    m.tempo = m.initialTempo;
    m.tick = 0;
    m.framesLeft = 0;
    m.frameRemainder = 0;
    EnterOrder(m, order, 0);
    m.playing = true;
}

}  // namespace

// Splits the block at tick boundaries. Each tick lasts 110250/tempo frames, with the remainder
// carried: tempo 125 gives 882 frames, and tempo 128 gives 861 with 42 carried. While stopped, the
// block is mixed whole and only voices still sounding are heard.
void MixModule(float* mix, int frames) {
    Module& m = M();
    if (!m.loaded) return;
    for (int done = 0; done < frames;) {
        if (m.playing && m.framesLeft <= 0) {
            ProcessTick(m);
            const int total = 110250 + m.frameRemainder;  // 2.5 s x 44,100 / tempo per tick
            m.framesLeft += total / m.tempo;
            m.frameRemainder = total % m.tempo;
        }
        int n = frames - done;
        if (m.playing && m.framesLeft < n) n = m.framesLeft;
        for (int i = 0; i < m.channels; ++i) {
            Mix(m, m.ch[i].voice, mix + 2 * done, n);
            Mix(m, m.ch[i].fading, mix + 2 * done, n);
            // A fade whose ramp has finished is at zero gain and is dropped.
            if (m.ch[i].fading.active && m.ch[i].fading.ramp == 0) m.ch[i].fading.active = false;
        }
        if (m.playing) m.framesLeft -= n;
        done += n;
    }
}

}  // namespace plat

// The parse and the sample undo run without the audio lock; only the final swap takes it. The
// player keeps just the pointer, so the image must stay valid while it is loaded.
int StartModuleMusic(void* image, std::size_t size) {
    ReleaseModulePlayer();
    auto* img = static_cast<unsigned char*>(image);
    plat::Module loaded;
    if (!plat::Parse(img, size, loaded)) return 0;
    // Flag bit 2 is cleared after undoing, so loading the same bytes again does not apply the sums
    // twice.
    if (plat::Read16(img + 26) & 4) {
        plat::UndoDifferences(img, loaded.samples);
        img[26] &= static_cast<unsigned char>(~4u);
    }
    std::memcpy(loaded.header.data(), img, plat::kHeaderSize);
    loaded.image = img;
    loaded.size = size;
    loaded.channelScale = 0.5f / std::sqrt(static_cast<float>(loaded.channels));
    loaded.volumePercent = 100;
    loaded.loaded = true;
    plat::AudioLock lock;
    plat::M() = std::move(loaded);
    return 1;
}

// Does nothing while already playing, whereas PlayModuleFromOrder always restarts, at restart when
// n is out of range.
void PlayModuleFromStart() {
    plat::AudioLock lock;
    plat::Module& m = plat::M();
    if (m.loaded && !m.playing) plat::BeginPlay(m, 0);
}

void PlayModuleFromOrder(int n) {
    plat::AudioLock lock;
    plat::Module& m = plat::M();
    if (m.loaded) plat::BeginPlay(m, n);
}

// Negative values become 0 and there is no upper cap. The channels are retargeted at once, through
// a ramp.
void SetModuleVolumePercent(int percent) {
    plat::AudioLock lock;
    plat::Module& m = plat::M();
    m.volumePercent = percent < 0 ? 0 : percent;
    if (!m.loaded) return;
    for (int i = 0; i < m.channels; ++i) plat::UpdateVoice(m, m.ch[i]);
}

// The module stays loaded: ticks stop and the sounding voices fade out.
void StopModulePlayback() {
    plat::AudioLock lock;
    plat::Module& m = plat::M();
    m.playing = false;
    plat::StopChannels(m);
}

// Resets to an empty Module, which drops the image pointer and all tables.
void ReleaseModulePlayer() {
    plat::AudioLock lock;
    plat::M() = plat::Module{};
}
