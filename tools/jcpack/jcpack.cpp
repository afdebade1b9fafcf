// The block packer. Parses the input into tokens (literals, zero bytes, one-byte copies, short, long and
// repeat matches) with a hash-chain match finder and one step of lazy evaluation, then writes them as a
// JCALG1 bit stream, turning 256-byte stretches that would grow into stored runs.
#include "jcpack.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace jcpack {

// Folds the input as little-endian 32-bit words. When the size is not a multiple of 4, the last
// four bytes are added once more as an overlapping word: size 6 adds the words at 0 and at 2.
// Fewer than 4 bytes give 0.
std::uint32_t BlockChecksum(const unsigned char* data, std::size_t size) {
    if (size < 4) return 0;
    auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
               static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
    };
    std::uint32_t sum = 0;
    // Each word is added, then the sum is XORed with the word rotated left by one, plus one.
    auto add = [&](std::uint32_t w) { sum = (sum + w) ^ (((w << 1) | (w >> 31)) + 1); };
    for (std::size_t at = 0; at + 4 <= size; at += 4) add(word(at));
    if (size % 4 != 0) add(word(size - 4));
    return sum;
}

namespace {

// Literal, Zero and Copy1 each produce one byte. LiteralMode and Base produce none; they only
// change how later tokens are written.
enum class Kind : std::uint8_t { Literal, Zero, Copy1, Short, Repeat, Long, LiteralMode, Base };

struct Token {
    Kind kind;
    std::uint32_t length;    // bytes produced (0 for the mode and base changes)
    std::uint32_t distance;  // Copy1, Short, Long; for LiteralMode the width; for Base the new base
    std::uint32_t value;     // Literal: the byte; LiteralMode: the offset
    std::uint32_t cost;      // bits
};

// v must be non-zero, as __builtin_clz(0) is undefined; BitLength(5) = 3.
int BitLength(std::uint32_t v) { return 32 - __builtin_clz(v); }
// Agrees with BitWriter::Gamma: the leading 1 is implicit and each further bit costs two, so
// GammaBits(5) = 4 and GammaBits(1) = 0.
int GammaBits(std::uint32_t v) { return 2 * (BitLength(v) - 1); }

// Subtracted from a long match's length before it is gamma-coded, so the shortest long match
// codable at distance d is Bonus(d) + 2 bytes. At d <= 127 that is 6, one past what a short match
// covers.
std::uint32_t Bonus(std::uint32_t d) {
    if (d <= 127) return 4;
    if (d <= 638) return 0;
    if (d <= 14334) return 1;
    if (d <= 65535) return 2;
    return 3;
}

// Marks a match that cannot be coded; an empty Match carries it, so its saving is hugely negative.
constexpr int kInfinite = INT_MAX / 4;
constexpr int kHashBits = 16;
// Hash-chain candidates examined per position, beyond distance 127.
constexpr int kChainLimit = 1024;
constexpr std::uint32_t kNiceLength = 8192;  // a match this long ends the search
// Literal width and offset are chosen afresh every kModeWindow bytes of input.
constexpr std::size_t kModeWindow = 1024;

class Parser {
public:
    // `flat`: 256-byte chunks (by position) known not to compress; bytes there are coded on their own,
    // so that the writer can turn them into stored runs.
    Parser(const unsigned char* data, std::size_t size, const std::vector<bool>* flat = nullptr)
        : data_(data), size_(size), flat_(flat), head_(std::size_t{1} << kHashBits, -1), prev_(size, -1) {}

    // Greedy parse with one step of lookahead. Each loop turn codes either one byte or one match
    // starting at p (or at p+1 after the lazy step).
    std::vector<Token> Run() {
        std::size_t p = 0;
        while (p < size_) {
            if (p >= nextModeCheck_) ChooseLiteralMode(p);
            // The long-match base grows to 9 bits past 48 KiB of input and to 10 bits past 64 KiB;
            // each change is a Base token in the stream.
            if (base_ == 8 && p > 48 * 1024) SetBase(9);
            if (base_ == 9 && p > 64 * 1024) SetBase(10);
            // Inserting p before the search puts it into its own chain, but Best starts from
            // prev_[p], so a position never matches itself.
            Insert(p);
            // Bytes in flat chunks skip matching, so Write sees 256 single-byte tokens in a row
            // and can turn them into a stored chunk.
            if (flat_ && (*flat_)[p / 256]) {
                EmitSingle(p);
                p += 1;
                continue;
            }
            Match a = Best(p);
            if (a.length >= 2 && p + 1 < size_) {
                Insert(p + 1);
                Match b = Best(p + 1);
                const int single = SingleCost(p);
                const int savingA = static_cast<int>(a.length) * LiteralCost() - a.cost;
                // Saving of coding p alone and then matching from p+1, both measured against
                // literals. With 9-bit literals, a = 3 bytes at cost 20 saves 7; b = 6 bytes at
                // cost 22 with single = 7 saves 9-7+54-22 = 34, so p goes out alone and b is
                // taken.
                const int savingB = LiteralCost() - single + static_cast<int>(b.length) * LiteralCost() - b.cost;
                if (b.length >= 2 && savingB > savingA) {
                    EmitSingle(p);
                    p += 1;
                    a = b;
                }
            }
            // A match is used only when it beats coding its bytes as literals; otherwise the byte
            // is coded on its own.
            if (a.length >= 2 && static_cast<int>(a.length) * LiteralCost() > a.cost) {
                EmitMatch(a);
                // Bytes inside the match are still hashed so later searches can find them; p
                // itself was inserted already.
                for (std::size_t q = p + 1; q < p + a.length; ++q) Insert(q);
                p += a.length;
            } else {
                EmitSingle(p);
                p += 1;
            }
        }
        return std::move(tokens_);
    }

private:
    struct Match {
        std::uint32_t distance = 0;
        std::uint32_t length = 0;
        int cost = kInfinite;
    };

    // One flag bit plus the current literal width.
    int LiteralCost() const { return 1 + literalWidth_; }

    // from may overlap p's bytes, which makes a short distance a run copy: "aaaaa" at p=1 with
    // from=0 matches 4 bytes. The limit keeps n inside the data and below UINT32_MAX/2.
    std::uint32_t MatchLength(std::size_t p, std::size_t from) const {
        std::size_t limit = std::min<std::size_t>(size_ - p, UINT32_MAX / 2);
        std::size_t n = 0;
        while (n < limit && data_[from + n] == data_[p + n]) ++n;
        return static_cast<std::uint32_t>(n);
    }

    // Bits to code a match; kInfinite when this length cannot be coded at this distance.
    int MatchCost(std::uint32_t d, std::uint32_t length) const {
        if (length < 2) return kInfinite;
        // Costs follow the bits Write emits: repeat is 4 + gamma(length); short is 3 + 7 + 2 = 12;
        // long is 2 + gamma of the high distance part + base low bits + gamma of the reduced
        // length.
        if (d == lastDistance_) return 4 + GammaBits(length);
        if (d <= 127 && length <= 5) return 12;
        const std::uint32_t bonus = Bonus(d);
        if (length < bonus + 2) return kInfinite;
        // For d=1000, base 8, length 10: gamma of (1000>>8)+3 = 6 takes 4 bits, Bonus is 1 so
        // gamma of 9 takes 6 bits, and the total is 2+4+8+6 = 20.
        return 2 + GammaBits((d >> base_) + 3) + base_ + GammaBits(length - bonus);
    }

    // Keeps the candidate that saves the most bits over literals. Ties keep the one found first,
    // so the repeat distance wins, then the nearest distance.
    void Consider(Match& best, std::uint32_t d, std::uint32_t length) const {
        const int cost = MatchCost(d, length);
        if (cost >= kInfinite) return;
        const long saving = static_cast<long>(length) * LiteralCost() - cost;
        const long bestSaving = best.length ? static_cast<long>(best.length) * LiteralCost() - best.cost : 0;
        if (saving > bestSaving) best = {d, length, cost};
    }

    // Multiplicative hash of the next three bytes, keeping the top kHashBits bits; three bytes
    // must remain at p.
    std::uint32_t Hash(std::size_t p) const {
        const std::uint32_t v = data_[p] | data_[p + 1] << 8 | data_[p + 2] << 16;
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    void Insert(std::size_t p) {
        // inserted_ is the first position not yet hashed. The lazy step and the post-match loop
        // can reach the same p twice; ignoring the second call keeps prev_[p] from pointing at p
        // itself.
        if (p < inserted_) return;
        inserted_ = p + 1;
        // The last two positions have no three bytes to hash and stay out of the chains.
        if (p + 3 > size_) return;
        const std::uint32_t h = Hash(p);
        prev_[p] = head_[h];
        head_[h] = static_cast<std::int32_t>(p);
    }

    Match Best(std::size_t p) const {
        Match best;
        // The repeat distance is tried first; lastDistance_ <= p keeps p - d inside the data.
        if (lastDistance_ <= p) Consider(best, lastDistance_, MatchLength(p, p - lastDistance_));
        const std::size_t nearLimit = std::min<std::size_t>(127, p);
        // Every distance up to 127 is checked directly, which is why the chain walk below skips
        // them.
        for (std::size_t d = 1; d <= nearLimit && best.length < kNiceLength; ++d)
            if (data_[p - d] == data_[p]) Consider(best, static_cast<std::uint32_t>(d), MatchLength(p, p - d));
        if (p + 3 <= size_) {
            std::int32_t q = prev_[p];
            for (int steps = 0; q >= 0 && steps < kChainLimit && best.length < kNiceLength; ++steps, q = prev_[q]) {
                const std::size_t d = p - static_cast<std::size_t>(q);
                if (d <= 127) continue;
                // Nothing can beat a match that already reaches the end of the input.
                if (best.length >= size_ - p) break;
                // Quick reject: a candidate that differs at the best's length cannot be longer
                // than the best.
                if (data_[q + best.length] != data_[p + best.length]) continue;
                Consider(best, static_cast<std::uint32_t>(d), MatchLength(p, q));
            }
        }
        return best;
    }

    // Cost and form of coding the byte at p on its own.
    int SingleCost(std::size_t p) const {
        // Must agree with EmitSingle: a zero byte, or a copy of one of the 14 preceding bytes,
        // costs 7 bits; anything else costs a literal.
        if (data_[p] == 0) return 7;
        for (std::size_t d = 1; d <= 14 && d <= p; ++d)
            if (data_[p - d] == data_[p]) return 7;
        return LiteralCost();
    }

    void EmitSingle(std::size_t p) {
        const unsigned char byte = data_[p];
        if (byte == 0) {
            tokens_.push_back({Kind::Zero, 1, 0, 0, 7});
            return;
        }
        // The nearest copy is taken. The distance stops at 14 because Write stores it as d+1 in 4
        // bits, and fields 0 and 1 belong to the escape and to the zero byte.
        for (std::size_t d = 1; d <= 14 && d <= p; ++d)
            if (data_[p - d] == byte) {
                tokens_.push_back({Kind::Copy1, 1, static_cast<std::uint32_t>(d), 0, 7});
                return;
            }
        // Width 0 means no mode has been chosen yet. In 7-bit mode, a byte 128 or more above the
        // offset (mod 256) cannot be written.
        if (literalWidth_ == 0 || (literalWidth_ == 7 && ((byte - literalOffset_) & 0xFF) >= 128)) {
            SetLiteralMode(8, 0);  // only if the window check was wrong; never expected
        }
        tokens_.push_back({Kind::Literal, 1, 0, byte, static_cast<std::uint32_t>(LiteralCost())});
    }

    void EmitMatch(const Match& m) {
        Kind kind = Kind::Long;
        // Repeat is checked first, in the same order as MatchCost, so each token's kind agrees
        // with the cost it was chosen by.
        if (m.distance == lastDistance_) {
            kind = Kind::Repeat;
        } else if (m.distance <= 127 && m.length <= 5) {
            kind = Kind::Short;
        }
        tokens_.push_back({kind, m.length, m.distance, 0, static_cast<std::uint32_t>(m.cost)});
        // A repeat leaves lastDistance_ unchanged, as it already equals the distance.
        if (kind != Kind::Repeat) lastDistance_ = m.distance;
    }

    void SetLiteralMode(int width, int offset) {
        literalWidth_ = width;
        literalOffset_ = offset;
        tokens_.push_back({Kind::LiteralMode, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(offset),
                           static_cast<std::uint32_t>(width == 7 ? 17 : 9)});
    }

    void SetBase(int base) {
        base_ = base;
        // The Base escape costs 3 + 7 + 2 + 4 = 16 bits.
        tokens_.push_back({Kind::Base, 0, static_cast<std::uint32_t>(base), 0, 16});
    }

    // 7-bit literals with the smallest byte as offset when the next window's literal candidates
    // (its non-zero bytes) span at most 127 values, else 8-bit literals.
    void ChooseLiteralMode(std::size_t p) {
        // Zero bytes are left out of the range because they have their own token. A window with
        // non-zero bytes 0x41..0x7A spans 57, which gives 7 bits with offset 0x41. A window of
        // zeros only keeps the current mode.
        nextModeCheck_ = p + kModeWindow;
        const std::size_t end = std::min(size_, p + kModeWindow);
        int lo = 256, hi = -1;
        for (std::size_t q = p; q < end; ++q)
            if (data_[q] != 0) {
                lo = std::min<int>(lo, data_[q]);
                hi = std::max<int>(hi, data_[q]);
            }
        if (hi < 0) return;
        const int width = hi - lo <= 127 ? 7 : 8;
        const int offset = width == 7 ? lo : 0;
        if (width != literalWidth_ || offset != literalOffset_) SetLiteralMode(width, offset);
    }

    const unsigned char* data_;
    std::size_t size_;
    const std::vector<bool>* flat_;
    // Latest position per hash value; -1 when empty.
    std::vector<std::int32_t> head_;
    // For each hashed position, the previous position with the same hash; -1 ends the chain.
    std::vector<std::int32_t> prev_;
    std::size_t inserted_ = 0;
    std::vector<Token> tokens_;
    // Starts at 1, so distance 1 counts as a repeat until a short or long match changes it.
    std::uint32_t lastDistance_ = 1;
    int base_ = 8;
    // Stays 0 until ChooseLiteralMode first finds a non-zero byte.
    int literalWidth_ = 0;
    int literalOffset_ = 0;
    std::size_t nextModeCheck_ = 0;
};

class BitWriter {
public:
    explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
    // Bits are shifted in most significant first; each full 32 bits leave as one little-endian
    // word.
    void Bit(unsigned b) {
        acc_ = (acc_ << 1) | (b & 1);
        if (++count_ == 32) Word();
    }
    void Bits(std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) Bit(value >> i);
    }
    void Gamma(std::uint32_t v) {
        // The leading 1 is implicit. Each lower bit is followed by 1 if more bits follow and by 0
        // after the last, so 5 (101) writes 0 1 1 0; Gamma(1) writes nothing.
        for (int i = BitLength(v) - 2; i >= 0; --i) {
            Bit(v >> i);
            Bit(i > 0 ? 1 : 0);
        }
    }
    void Flush() {
        if (count_ == 0) return;
        // Pads the last word with zero bits on the low side.
        acc_ <<= 32 - count_;
        Word();
    }

private:
    void Word() {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<unsigned char>(acc_ >> (8 * i)));
        acc_ = 0;
        count_ = 0;
    }
    std::vector<unsigned char>& out_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

// The 256-byte chunks whose tokens cost more than a stored run would.
std::vector<bool> FlatChunks(const std::vector<Token>& tokens, std::size_t size, bool& any) {
    std::vector<double> cost((size + 255) / 256, 0.0);
    std::size_t pos = 0;
    for (const Token& t : tokens) {
        // Each token's cost is spread over the chunks its bytes fall in, in proportion. Cost 20
        // over 10 bytes from byte 250 puts 12 in chunk 0 and 8 in chunk 1. Tokens of length 0 add
        // nothing.
        for (std::size_t at = pos; at < pos + t.length;) {
            const std::size_t chunkEnd = (at / 256 + 1) * 256;
            const std::size_t upto = std::min(chunkEnd, pos + t.length);
            cost[at / 256] += static_cast<double>(t.cost) * static_cast<double>(upto - at) / t.length;
            at = upto;
        }
        pos += t.length;
    }
    std::vector<bool> flat(cost.size(), false);
    any = false;
    // The last chunk counts only when it is a full 256 bytes. 2049 bits is the cost of one chunk
    // inside a stored run.
    for (std::size_t c = 0; c + 1 < cost.size() || (c < cost.size() && size % 256 == 0); ++c)
        if (cost[c] > 2049.0) flat[c] = any = true;
    return flat;
}

bool IsSingle(Kind k) { return k == Kind::Literal || k == Kind::Zero || k == Kind::Copy1; }

void Write(const std::vector<Token>& tokens, const unsigned char* data, BitWriter& w) {
    int base = 8;
    int literalWidth = 8;
    int literalOffset = 0;
    // Prefix sums of the costs, to price 256 single-byte tokens at once.
    std::vector<std::uint64_t> costBefore(tokens.size() + 1, 0);
    for (std::size_t i = 0; i < tokens.size(); ++i) costBefore[i + 1] = costBefore[i] + tokens[i].cost;
    // End of the run of single-byte tokens that token i belongs to.
    std::vector<std::size_t> runEnd(tokens.size() + 1, 0);
    runEnd[tokens.size()] = tokens.size();
    // For a single-byte token, the index of the first later token that is not single-byte; for any
    // other token, its own index.
    for (std::size_t i = tokens.size(); i-- > 0;) runEnd[i] = IsSingle(tokens[i].kind) ? runEnd[i + 1] : i;

    std::size_t pos = 0;
    bool inStored = false;
    for (std::size_t i = 0; i < tokens.size();) {
        // Each single-byte token is one byte, so 256 of them cover exactly the 256 input bytes at
        // pos.
        if (IsSingle(tokens[i].kind) && runEnd[i] - i >= 256) {
            const std::uint64_t tokensCost = costBefore[i + 256] - costBefore[i];
            // A stored chunk costs a continuation bit plus 2048 data bits (2049). The first chunk
            // of a run also pays the 7-bit escape, its flag bit and the closing 0 bit: 2057.
            const std::uint64_t storedCost = inStored ? 2049 : 2057;
            if (tokensCost > storedCost) {
                if (inStored) {
                    w.Bit(1);  // another block follows
                } else {
                    // The same escape as a literal-mode change, but followed by 1.
                    w.Bits(0b0010000, 7);
                    w.Bit(1);
                }
                for (int k = 0; k < 256; ++k) w.Bits(data[pos + k], 8);
                pos += 256;
                i += 256;
                inStored = true;
                continue;
            }
        }
        // A 0 bit closes the stored run before any ordinary token.
        if (inStored) {
            w.Bit(0);
            inStored = false;
        }
        const Token& t = tokens[i];
        switch (t.kind) {
            case Kind::Literal:
                w.Bit(1);
                w.Bits((t.value - literalOffset) & 0xFF, literalWidth);
                break;
            case Kind::Zero:
                w.Bits(0b0010001, 7);
                break;
            case Kind::Copy1:
                w.Bits(0b001, 3);
                // Fields 2..15 only; 0 and 1 belong to the escape and to the Zero token.
                w.Bits(t.distance + 1, 4);
                break;
            case Kind::Short:
                w.Bits(0b000, 3);
                // A real match never has distance 0, which leaves that value free for the Base
                // escape and the end marker.
                w.Bits(t.distance, 7);
                w.Bits(t.length - 2, 2);
                break;
            case Kind::Repeat:
                w.Bits(0b0100, 4);
                w.Gamma(t.length);
                break;
            case Kind::Long:
                w.Bits(0b01, 2);
                // The +3 keeps the gamma value at 3 or more. Value 2 would be written 0 0, which
                // after 01 reads as the Repeat code 0100; value 1 writes nothing.
                w.Gamma((t.distance >> base) + 3);
                w.Bits(t.distance & ((1u << base) - 1), base);
                w.Gamma(t.length - Bonus(t.distance));
                break;
            case Kind::LiteralMode:
                w.Bits(0b0010000, 7);
                w.Bit(0);
                // 1 selects 8-bit literals; 0 selects 7-bit literals and is followed by the
                // offset.
                w.Bit(t.distance == 8 ? 1 : 0);
                if (t.distance == 7) w.Bits(t.value, 8);
                literalWidth = static_cast<int>(t.distance);
                literalOffset = static_cast<int>(t.value);
                break;
            case Kind::Base:
                w.Bits(0b000, 3);
                w.Bits(0, 7);
                w.Bits(0b01, 2);
                w.Bits(t.distance, 4);
                base = static_cast<int>(t.distance);
                break;
        }
        pos += t.length;
        ++i;
    }
    if (inStored) w.Bit(0);
    // Twelve zeros are the Base escape with 00 in place of 01.
    w.Bits(0, 12);  // end of stream
    w.Flush();
}

}  // namespace
}  // namespace jcpack

std::vector<unsigned char> PackBlock(const unsigned char* data, std::size_t size) {
    // Header: "JC", then the unpacked size and the checksum, each as 4 little-endian bytes (only
    // the low 32 bits of the size), then the bit stream.
    std::vector<unsigned char> out = {'J', 'C'};
    const std::uint32_t sum = jcpack::BlockChecksum(data, size);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(size >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(sum >> (8 * i)));
    // Empty input gets only the end marker after the header.
    if (size == 0) {
        jcpack::BitWriter w(out);
        w.Bits(0, 12);
        w.Flush();
        return out;
    }
    std::vector<jcpack::Token> tokens = jcpack::Parser(data, size).Run();
    bool anyFlat = false;
    const std::vector<bool> flat = jcpack::FlatChunks(tokens, size, anyFlat);
    // The first pass only finds chunks that cost more than storing them. If any exist, a second
    // parse codes their bytes one by one so Write can store them.
    if (anyFlat) tokens = jcpack::Parser(data, size, &flat).Run();
    jcpack::BitWriter w(out);
    jcpack::Write(tokens, data, w);
    return out;
}
