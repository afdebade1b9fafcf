// Writer of MXM module images; the layout is described in platform/src/mxm-format.md.
#include "mxm_writer.h"

#include <cstring>

namespace mxm {
namespace {

// Header layout: pans from 48, up to 256 order bytes from 80 ending at 336, then 4-byte offset
// tables for 128 instruments (336..848), 256 patterns (848..1872) and 2048 samples (1872..10064),
// matching the limits Validate enforces.
constexpr std::size_t kHeaderSize = 10064;
constexpr std::size_t kInstrumentOffsets = 336;
constexpr std::size_t kPatternOffsets = 848;
constexpr std::size_t kSampleOffsets = 1872;
constexpr std::size_t kSampleHeaderSize = 24;

// Little-endian writers. Each byte goes through vector::at, so a write past the current size
// throws std::out_of_range rather than growing the buffer; Build resizes before filling each
// block.
void Put8(std::vector<unsigned char>& out, std::size_t at, unsigned v) { out.at(at) = static_cast<unsigned char>(v); }
void Put16(std::vector<unsigned char>& out, std::size_t at, unsigned v) {
    Put8(out, at, v & 0xFF);
    Put8(out, at + 1, (v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

void Check(bool ok, const std::string& what) {
    if (!ok) throw MxmError("MXM song: " + what);
}

// Where each sample goes: the 8-bit samples first, then the 16-bit ones.
struct SampleRef {
    // Points into the song's instruments, so a Plan is usable only while that song is alive and
    // unchanged.
    const MxmSample* sample;
    int instrument;
    int index;  // within the instrument
};

struct Plan {
    std::vector<SampleRef> order;                 // global sample number -> sample
    std::vector<std::vector<int>> globalNumbers;  // [instrument][index] -> global number
    std::size_t eightBitCount = 0;
};

// Two passes over every instrument, taking 8-bit samples first and 16-bit ones second. Example:
// instrument 0 holds [16-bit A, 8-bit B] and instrument 1 holds [8-bit C]; pass 0 numbers B 0 and
// C 1, pass 1 numbers A 2, giving globalNumbers [[2, 0], [1]] and eightBitCount 2.
Plan PlanSamples(const MxmSong& song) {
    Plan plan;
    plan.globalNumbers.resize(song.instruments.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < song.instruments.size(); ++i) {
            const auto& ins = song.instruments[i];
            plan.globalNumbers[i].resize(ins.samples.size());
            for (std::size_t s = 0; s < ins.samples.size(); ++s) {
                if (ins.samples[s].sixteenBit != (pass == 1)) continue;
                plan.globalNumbers[i][s] = static_cast<int>(plan.order.size());
                plan.order.push_back({&ins.samples[s], static_cast<int>(i), static_cast<int>(s)});
            }
        }
        if (pass == 0) plan.eightBitCount = plan.order.size();
    }
    return plan;
}

// Packs one pattern's cells (see "Pattern" on the format page).
std::vector<unsigned char> PackCells(const MxmPattern& p) {
    // The first byte tells three encodings apart: a run of empty cells is 0xC0 + count - 1
    // (0xC0..0xFF); a cell with all five fields set and a note below 0x80 is written raw, so it
    // starts below 0x80; any other cell is 0x80 | mask (0x81..0x9F) followed by only its non-zero
    // fields, in order.
    std::vector<unsigned char> out;
    std::size_t empty = 0;
    auto flushEmpty = [&] {
        while (empty > 0) {
            // Runs over 64 are split: 70 empty cells become 0xFF (64), then 0xC5 (6).
            std::size_t n = empty > 64 ? 64 : empty;
            out.push_back(static_cast<unsigned char>(0xC0 + n - 1));
            empty -= n;
        }
    };
    for (const MxmCell& c : p.cells) {
        const unsigned char fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        unsigned mask = 0;
        for (int f = 0; f < 5; ++f)
            if (fields[f] != 0) mask |= 1u << f;
        if (mask == 0) {
            ++empty;
            continue;
        }
        flushEmpty();
        if (mask == 0x1F && c.note < 0x80) {
            out.insert(out.end(), fields, fields + 5);
        } else {
            // Example: a cell with only note 49 and instrument 1 has mask 0b00011, giving 0x83,
            // 49, 1.
            out.push_back(static_cast<unsigned char>(0x80 | mask));
            for (int f = 0; f < 5; ++f)
                if (mask & (1u << f)) out.push_back(fields[f]);
        }
    }
    // Trailing empty cells are written too, so the packed stream covers rows x channels cells.
    flushEmpty();
    return out;
}

// Build calls this before writing anything, so any broken limit throws MxmError and no image is
// produced.
void Validate(const MxmSong& song, const Plan& plan) {
    Check(song.channels >= 1 && song.channels <= 32, "channels must be 1..32");
    Check(song.speed >= 1 && song.speed <= 31, "speed must be 1..31");
    Check(song.tempo >= 32 && song.tempo <= 255, "tempo must be 32..255");
    Check(!song.orders.empty() && song.orders.size() <= 256, "1..256 order positions");
    Check(song.restart >= 0 && static_cast<std::size_t>(song.restart) < song.orders.size(),
          "restart must be an order position");
    Check(!song.patterns.empty() && song.patterns.size() <= 256, "1..256 patterns");
    Check(song.instruments.size() <= 128, "at most 128 instruments");
    // Counted from the plan, since the sample offset table has 2048 slots.
    Check(plan.order.size() <= 2048, "at most 2048 samples");
    for (std::uint8_t o : song.orders) Check(o < song.patterns.size(), "order names a missing pattern");
    for (std::size_t i = 0; i < song.patterns.size(); ++i) {
        const auto& p = song.patterns[i];
        const std::string where = "pattern " + std::to_string(i) + ": ";
        Check(p.rows >= 1 && p.rows <= 256, where + "rows must be 1..256");
        Check(p.channels == song.channels, where + "channels differ from the song's");
        Check(p.cells.size() == static_cast<std::size_t>(p.rows) * p.channels, where + "cell count is not rows x channels");
        for (const MxmCell& c : p.cells) {
            Check(c.note <= kKeyOff, where + "note above 97");
            // Cell instruments are 1-based with 0 meaning none, hence <= rather than <.
            Check(c.instrument <= song.instruments.size(), where + "instrument number past the instruments");
            Check(c.volume == 0 || (c.volume >= 0x10 && c.volume <= 0x50), where + "volume column must be 0 or 0x10..0x50");
            Check(c.effect <= 0x0F, where + "effect above 0x0F");
        }
    }
    for (std::size_t i = 0; i < song.instruments.size(); ++i) {
        const auto& ins = song.instruments[i];
        const std::string where = "instrument " + std::to_string(i + 1) + ": ";
        Check(ins.samples.size() <= 16, where + "at most 16 samples");
        for (std::uint8_t k : ins.keymap)
            Check(ins.samples.empty() ? k == 0 : k < ins.samples.size(), where + "key map names a missing sample");
        for (const MxmSample& s : ins.samples) {
            Check(s.volume <= 64, where + "sample volume above 64");
            // Written as a subtraction so the 32-bit sum cannot wrap; the first test keeps the
            // subtraction from going below zero.
            Check(s.loopStart <= s.data.size() && s.loopLength <= s.data.size() - s.loopStart,
                  where + "loop reaches past the sample");
            if (!s.sixteenBit)
                for (std::int16_t v : s.data) Check(v >= -128 && v <= 127, where + "8-bit sample point out of range");
        }
    }
}

// Appends header, instrument blocks, sample headers, patterns and then sample data, storing each
// block's absolute offset in the header tables as it goes. Sample data comes last, and the offsets
// of the data are patched back into the sample headers through headerAt once known.
std::vector<unsigned char> Build(const MxmSong& song) {
    const Plan plan = PlanSamples(song);
    Validate(song, plan);

    std::vector<unsigned char> out(kHeaderSize, 0);
    std::memcpy(out.data(), "MXM", 4);
    Put32(out, 4, static_cast<std::uint32_t>(song.orders.size()));
    Put32(out, 8, static_cast<std::uint32_t>(song.restart));
    Put32(out, 12, static_cast<std::uint32_t>(song.channels));
    Put32(out, 16, static_cast<std::uint32_t>(song.patterns.size()));
    Put32(out, 20, static_cast<std::uint32_t>(song.instruments.size()));
    Put8(out, 24, static_cast<unsigned>(song.speed));
    Put8(out, 25, static_cast<unsigned>(song.tempo));
    Put16(out, 26, 5);  // linear pitch, difference-coded samples
    Put32(out, 32, static_cast<std::uint32_t>(plan.eightBitCount));
    Put32(out, 36, static_cast<std::uint32_t>(plan.order.size() - plan.eightBitCount));
    Put32(out, 40, 64);
    Put32(out, 44, 0);
    for (int c = 0; c < 32; ++c) Put8(out, 48 + c, song.pans[c]);
    // At most 256 orders, so these bytes end before the instrument table at 336.
    for (std::size_t o = 0; o < song.orders.size(); ++o) Put8(out, 80 + o, song.orders[o]);

    // Instruments.
    for (std::size_t i = 0; i < song.instruments.size(); ++i) {
        const auto& ins = song.instruments[i];
        const std::size_t at = out.size();
        Put32(out, kInstrumentOffsets + 4 * i, static_cast<std::uint32_t>(at));
        // Instrument block: sample count at +0, the 96-entry key map at +4, then a 2-byte global
        // sample number per sample from +100.
        out.resize(at + 100 + 2 * ins.samples.size(), 0);
        Put16(out, at, static_cast<unsigned>(ins.samples.size()));
        for (int k = 0; k < 96; ++k) Put8(out, at + 4 + k, ins.keymap[k]);
        for (std::size_t s = 0; s < ins.samples.size(); ++s)
            Put16(out, at + 100 + 2 * s, static_cast<unsigned>(plan.globalNumbers[i][s]));
    }
    // Sample headers (data offsets filled in below).
    std::vector<std::size_t> headerAt(plan.order.size());
    // 24-byte sample header: data offset at +0, filled in later, length in points at +4, loop
    // start and length at +8 and +12, then volume, pan, relative note, finetune and 0x10 at +20
    // for 16-bit data.
    for (std::size_t g = 0; g < plan.order.size(); ++g) {
        const MxmSample& s = *plan.order[g].sample;
        const std::size_t at = out.size();
        headerAt[g] = at;
        Put32(out, kSampleOffsets + 4 * g, static_cast<std::uint32_t>(at));
        out.resize(at + kSampleHeaderSize, 0);
        Put32(out, at + 4, static_cast<std::uint32_t>(s.data.size()));
        Put32(out, at + 8, s.loopStart);
        Put32(out, at + 12, s.loopLength);
        Put8(out, at + 16, s.volume);
        Put8(out, at + 17, s.pan);
        Put8(out, at + 18, static_cast<std::uint8_t>(s.relativeNote));
        Put8(out, at + 19, static_cast<std::uint8_t>(s.finetune));
        Put8(out, at + 20, s.sixteenBit ? 0x10 : 0);
    }
    // Patterns.
    for (std::size_t p = 0; p < song.patterns.size(); ++p) {
        const std::vector<unsigned char> packed = PackCells(song.patterns[p]);
        const std::size_t at = out.size();
        Put32(out, kPatternOffsets + 4 * p, static_cast<std::uint32_t>(at));
        // Pattern block: an 8-byte header with the row count at +0 and the packed length at +4,
        // followed by the packed cells.
        out.resize(at + 8, 0);
        Put16(out, at, static_cast<unsigned>(song.patterns[p].rows));
        Put32(out, at + 4, static_cast<std::uint32_t>(packed.size()));
        out.insert(out.end(), packed.begin(), packed.end());
    }
    // Sample data, difference-coded.
    Put32(out, 28, static_cast<std::uint32_t>(out.size()));
    for (std::size_t g = 0; g < plan.order.size(); ++g) {
        const MxmSample& s = *plan.order[g].sample;
        Put32(out, headerAt[g], static_cast<std::uint32_t>(out.size()));
        int previous = 0;
        for (std::int16_t v : s.data) {
            // Each point is stored as its difference from the previous one, starting from 0, cut
            // to 8 or 16 bits. Example: 8-bit points 10, 5, -3 give bytes 10, 0xFB (-5), 0xF8
            // (-8); 16-bit points write the low byte, then the high byte.
            const unsigned d = static_cast<unsigned>(v - previous);
            previous = v;
            out.push_back(static_cast<unsigned char>(d & 0xFF));
            if (s.sixteenBit) out.push_back(static_cast<unsigned char>((d >> 8) & 0xFF));
        }
    }
    return out;
}

}  // namespace

// Builds the whole image just to measure it, so it costs as much as WriteMxm and throws the same
// validation errors.
std::size_t MxmImageSize(const MxmSong& song) { return Build(song).size(); }

std::vector<unsigned char> WriteMxm(const MxmSong& song, std::size_t exactSize) {
    std::vector<unsigned char> image = Build(song);
    // An oversize image throws instead of being cut; a smaller one is zero-padded up to exactSize.
    if (image.size() > exactSize)
        throw MxmError("MXM song needs " + std::to_string(image.size()) + " bytes, more than the " +
                       std::to_string(exactSize) + " asked for");
    image.resize(exactSize, 0);
    return image;
}

}  // namespace mxm
