// UnpackBlock: the decoder of packed blocks ("JC", unpacked size, checksum, JCALG1 bit stream; the format
// is in jc-format.md).
// Every read is checked against the block's end and every write against the announced size, which
// itself must fit the destination; a damaged stream ends the decode with 0.
#include <cstdint>
#include <cstring>

#include "platform/unpack.h"

namespace {

std::uint32_t Load32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t Checksum(const unsigned char* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t sum = 0;
    auto add = [&](std::uint32_t w) { sum = (sum + w) ^ (((w << 1) | (w >> 31)) + 1); };
    for (std::size_t at = 0; at + 4 <= size; at += 4) add(Load32(data + at));
    if (size % 4 != 0) add(Load32(data + size - 4));
    return sum;
}

// Bits from 32-bit little-endian words, most significant first, kept in a 64-bit buffer. Past the end
// of the block it sets `failed` and hands out zero bits, which end every loop of the decoder.
class BitReader {
public:
    BitReader(const unsigned char* at, const unsigned char* end) : at_(at), end_(end) {}

    void Refill() {
        if (count_ <= 32 && end_ - at_ >= 4) {
            buffer_ |= static_cast<std::uint64_t>(Load32(at_)) << (32 - count_);
            at_ += 4;
            count_ += 32;
        }
    }

    unsigned Bit() {
        if (count_ == 0) {
            Refill();
            if (count_ == 0) {
                failed = true;
                return 0;
            }
        }
        const unsigned bit = static_cast<unsigned>(buffer_ >> 63);
        buffer_ <<= 1;
        --count_;
        return bit;
    }

    // n from 1 to 32.
    std::uint32_t Bits(int n) {
        if (count_ < n) {
            Refill();
            if (count_ < n) {
                failed = true;
                count_ = 0;
                buffer_ = 0;
                return 0;
            }
        }
        const auto v = static_cast<std::uint32_t>(buffer_ >> (64 - n));
        buffer_ <<= n;
        count_ -= n;
        return v;
    }

    // G(v) >= 2; values that would pass 2^31 fail the stream.
    std::uint32_t Gamma() {
        std::uint32_t v = 1;
        do {
            if (v >= 0x40000000u) {
                failed = true;
                return 2;
            }
            v = 2 * v + Bit();
        } while (Bit());
        return v;
    }

    bool failed = false;

private:
    const unsigned char* at_;
    const unsigned char* end_;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

std::uint32_t Bonus(std::uint32_t d) {
    if (d <= 127) return 4;
    if (d <= 638) return 0;
    if (d <= 14334) return 1;
    if (d <= 65535) return 2;
    return 3;
}

}  // namespace

int UnpackBlock(const void* block, std::size_t blockSize, void* destination, std::size_t capacity) {
    if (block == nullptr || destination == nullptr || blockSize < 10) return 0;
    const auto* in = static_cast<const unsigned char*>(block);
    if (in[0] != 'J' || in[1] != 'C') return 0;
    const std::uint32_t size = Load32(in + 2);
    const std::uint32_t stored = Load32(in + 6);
    if (size > capacity || size > 0x7FFFFFFFu) return 0;

    auto* out = static_cast<unsigned char*>(destination);
    std::uint32_t pos = 0;
    std::uint32_t last = 1;  // R
    int base = 8;            // B
    int literalWidth = 0;    // 0: not set yet
    unsigned literalOffset = 0;
    BitReader bits(in + 10, in + blockSize);

    // Copies `length` bytes from `distance` back; false when that is not a valid copy.
    auto copy = [&](std::uint32_t distance, std::uint32_t length) {
        if (distance == 0 || distance > pos || length > size - pos) return false;
        unsigned char* dst = out + pos;
        const unsigned char* src = dst - distance;
        if (distance >= length && length >= 16) {
            std::memcpy(dst, src, length);
        } else {
            for (std::uint32_t i = 0; i < length; ++i) dst[i] = src[i];
        }
        pos += length;
        return true;
    };

    for (;;) {
        if (bits.failed) return 0;
        bits.Refill();
        if (bits.Bit()) {  // literal
            if (literalWidth == 0 || pos >= size) return 0;
            out[pos++] = static_cast<unsigned char>(bits.Bits(literalWidth) + literalOffset);
            continue;
        }
        if (bits.Bit()) {  // long match or repeat
            const std::uint32_t h = bits.Gamma();
            if (h == 2) {
                const std::uint32_t length = bits.Gamma();
                if (bits.failed || !copy(last, length)) return 0;
            } else {
                const std::uint32_t high = h - 3;
                if (base < 32 && (high >> (32 - base)) != 0) return 0;
                const std::uint32_t d = (high << base) | bits.Bits(base);
                const std::uint32_t m = bits.Gamma();
                if (bits.failed || !copy(d, m + Bonus(d))) return 0;
                last = d;
            }
            continue;
        }
        if (!bits.Bit()) {  // short match, base change or end
            const std::uint32_t d = bits.Bits(7);
            const std::uint32_t f = bits.Bits(2);
            if (bits.failed) return 0;
            if (d != 0) {
                if (!copy(d, f + 2)) return 0;
                last = d;
            } else if (f == 0) {
                break;
            } else {
                base = static_cast<int>(bits.Bits(static_cast<int>(f) + 3));
                if (base < 1 || base > 31) return 0;
            }
            continue;
        }
        const std::uint32_t v = bits.Bits(4);  // zero byte, one-byte copy, literal size or stored run
        if (v == 1) {
            if (pos >= size) return 0;
            out[pos++] = 0;
        } else if (v >= 2) {
            if (bits.failed || !copy(v - 1, 1)) return 0;
        } else if (!bits.Bit()) {
            literalWidth = 7 + static_cast<int>(bits.Bit());
            literalOffset = literalWidth == 7 ? bits.Bits(8) : 0;
        } else {
            do {
                if (bits.failed || size - pos < 256) return 0;
                for (int i = 0; i < 256; ++i) out[pos + i] = static_cast<unsigned char>(bits.Bits(8));
                pos += 256;
            } while (bits.Bit());
        }
    }
    if (bits.failed || pos != size) return 0;
    if (stored != 0 && Checksum(out, size) != stored) return 0;
    return static_cast<int>(size);
}
