// Packed blocks: the decoder against the format's worked example, round trips through the packer,
// and damaged or oversized blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/unpack.h"
#include "tools/jcpack/jcpack.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The block starts with the mark 'J','C', then the unpacked size (12) as 4 little-endian bytes,
// then the checksum as 4 little-endian bytes. The remaining 12 bytes are three 32-bit words of bit
// stream.
const Bytes kExample = {0x4A, 0x43, 0x0C, 0x00, 0x00, 0x00, 0xE3, 0xEC, 0xEC, 0xE0, 0x40,
                        0xC0, 0x30, 0x20, 0x00, 0x1B, 0x30, 0xC1, 0x00, 0x00, 0x00, 0x00};

// The output vector's size is passed as the capacity the decoder may write.
int Unpack(const Bytes& block, Bytes& out) { return UnpackBlock(block.data(), block.size(), out.data(), out.size()); }

TEST(Unpack, WorkedExampleUnpacksWithItsChecksum) {
    Bytes out(12);
    ASSERT_EQ(Unpack(kExample, out), 12);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcabcabcabc");
    // The packer's checksum of the output equals header bytes 6 to 9 read as a little-endian
    // value.
    EXPECT_EQ(jcpack::BlockChecksum(out.data(), out.size()), 0xE0ECECE3u);
}

TEST(Unpack, PackerWritesTheWorkedExampleByteForByte) {
    const std::string text = "abcabcabcabc";
    EXPECT_EQ(PackBlock(reinterpret_cast<const unsigned char*>(text.data()), text.size()), kExample);
}

TEST(Unpack, ChecksumZeroIsNotCheckedButAWrongOneFails) {
    Bytes unchecked = kExample;
    // An all-zero checksum field switches the check off, so the stream still unpacks.
    std::memset(&unchecked[6], 0, 4);
    Bytes out(12);
    EXPECT_EQ(Unpack(unchecked, out), 12);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcabcabcabc");

    Bytes wrong = kExample;
    // A single flipped bit in a non-zero checksum makes the whole block fail.
    wrong[6] ^= 1;
    EXPECT_EQ(Unpack(wrong, out), 0);
}

TEST(Unpack, BlockAnnouncingMoreThanTheCapacityIsRefusedUntouched) {
    Bytes buffer(20, 0xEE);
    // A capacity of 11 is below the announced 12. The block is refused, and none of the 20 bytes
    // in the buffer is written.
    EXPECT_EQ(UnpackBlock(kExample.data(), kExample.size(), buffer.data(), 11), 0);
    for (unsigned char b : buffer) EXPECT_EQ(b, 0xEE);
    // A stream that would write past its own announced size (12 bytes announced as 10) fails and stops there.
    Bytes shortened = kExample;
    shortened[2] = 10;
    // The checksum is zeroed so that only the size mismatch can make this block fail.
    std::memset(&shortened[6], 0, 4);
    EXPECT_EQ(UnpackBlock(shortened.data(), shortened.size(), buffer.data(), 10), 0);
    for (std::size_t i = 10; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE);
}

// Hand-built streams with one fault each.
Bytes Stream(std::uint32_t size, const std::string& bitString) {
    // The header is the mark, the size as 4 little-endian bytes and a zero checksum, so hand-built
    // streams are never checked against a checksum.
    Bytes block = {'J', 'C'};
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<unsigned char>(size >> (8 * i)));
    for (int i = 0; i < 4; ++i) block.push_back(0);
    std::string bitsPadded = bitString;
    while (bitsPadded.size() % 32) bitsPadded += '0';
    for (std::size_t w = 0; w < bitsPadded.size(); w += 32) {
        // The first character of each 32-character group becomes the word's highest bit, and the
        // word is stored little-endian. For example, "1" padded to 32 characters gives the bytes
        // 00 00 00 80.
        const std::uint32_t word = static_cast<std::uint32_t>(std::stoul(bitsPadded.substr(w, 32), nullptr, 2));
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<unsigned char>(word >> (8 * i)));
    }
    return block;
}

TEST(Unpack, DamagedStreamsFail) {
    const std::string lit8 = "0010000" "01";  // 8-bit literals
    const std::string end = "000000000000";
    struct Case { const char* name; Bytes block; };
    const Case cases[] = {
        {"valid control", Stream(2, lit8 + "101100001" + "101100010" + end)},
        {"no mark", [] { Bytes b = Stream(1, "0010001" + std::string(12, '0')); b[0] = 'X'; return b; }()},
        {"literal before its size token", Stream(1, "101100001" + end)},
        {"distance past the output", Stream(3, lit8 + "101100001" + "000" "0000010" "00" + end)},
        {"one-byte copy before any output", Stream(1, "0010010" + end)},
        {"missing end token", Stream(10, lit8 + "101100001" + "11111111111111")},
        {"size larger than the stream", Stream(3, lit8 + "101100001" + end)},
        {"stored run with fewer than 256 bytes left", Stream(10, "00100001" + std::string(2048, '1'))},
        {"too short for a header", Bytes{'J', 'C', 1, 0}},
        {"gamma that never ends", Stream(1, lit8 + "101100001" + "01" + std::string(200, '1'))},
    };
    for (const Case& c : cases) {
        // A 300-byte capacity is above every announced size, so no case fails only for lack of
        // room.
        Bytes out(300, 0);
        const int result = Unpack(c.block, out);
        if (std::string(c.name) == "valid control") {
            EXPECT_EQ(result, 2) << c.name;
        } else {
            EXPECT_EQ(result, 0) << c.name;
        }
    }
}

Bytes RoundTrip(const Bytes& data) {
    const Bytes block = PackBlock(data.data(), data.size());
    // After the 10-byte header, a packed block is always whole 32-bit words.
    EXPECT_EQ((block.size() - 10) % 4, 0u);
    // Sixteen guard bytes of 0xAB sit past the capacity given to the decoder, which is exactly the
    // input size; any write past that capacity shows up in them.
    Bytes out(data.size() + 16, 0xAB);
    EXPECT_EQ(UnpackBlock(block.data(), block.size(), out.data(), data.size()), static_cast<int>(data.size()));
    for (std::size_t i = data.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0xAB);
    out.resize(data.size());
    return out;
}

TEST(Unpack, PackerRoundTrips) {
    // A fixed seed keeps the random inputs the same on every run.
    std::mt19937 rng(7);
    Bytes random(5000);
    for (auto& b : random) b = static_cast<unsigned char>(rng());
    Bytes repetitive;
    // A 9-character phrase repeats, and each character is raised by 1 every 700 bytes.
    for (int i = 0; i < 3000; ++i) repetitive.push_back(static_cast<unsigned char>("fuselark "[i % 9] + (i / 700)));
    Bytes large(100000);  // a module-like mix: runs, small noisy values, repeated phrases, far matches
    for (std::size_t i = 0; i < large.size(); ++i) {
        // The input cycles through four phases of 4096 bytes each.
        const std::size_t phase = (i / 4096) % 4;
        if (phase == 0) large[i] = 0;
        else if (phase == 1) large[i] = static_cast<unsigned char>(rng() % 5 - 2);
        else if (phase == 2) large[i] = static_cast<unsigned char>(i % 97);
        else large[i] = large[i - 70000 > large.size() ? i - 3 : i - 70000];
    }
    Bytes narrow(3000);  // fits 7-bit literals
    for (auto& b : narrow) b = static_cast<unsigned char>(0x40 + rng() % 100);

    // The edge inputs are the empty input, one byte, three bytes, and 257 equal bytes.
    const Bytes inputs[] = {random, repetitive, Bytes(70000, 0), large, narrow, Bytes{}, Bytes{1}, Bytes{1, 2, 3},
                            Bytes(257, 0xFF)};
    for (const Bytes& in : inputs) EXPECT_EQ(RoundTrip(in), in) << "size " << in.size();

    // Incompressible bytes become stored runs: barely more than the input.
    EXPECT_LT(PackBlock(random.data(), random.size()).size(), random.size() * 101 / 100);
    // 70000 zero bytes must pack to fewer than 64 bytes.
    EXPECT_LT(PackBlock(Bytes(70000, 0).data(), 70000).size(), 64u);
}

}  // namespace
