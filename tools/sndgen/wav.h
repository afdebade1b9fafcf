/*
 * Turns float samples into a complete WAV file and writes it to disk. ToPcm16 converts the samples
 * to clamped 16-bit integers, Encode puts a 44-byte RIFF header before them using the
 * little-endian Put helpers, and WriteFile writes the finished buffer in one call.
 */
#pragma once
// Writing 16-bit PCM WAV files: one "fmt " chunk of 16 bytes and one "data" chunk, nothing else.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wav {

// Writes the least significant byte first, so 16 becomes 10 00 00 00.
inline void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Copies only the four letters and leaves out the literal's terminating zero.
inline void PutTag(std::vector<unsigned char>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}
inline void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// samples are interleaved when channels is 2.
inline std::vector<unsigned char> Encode(const std::vector<std::int16_t>& samples, int rate, int channels) {
    std::vector<unsigned char> out;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.reserve(44 + std::size_t{dataBytes});
    PutTag(out, "RIFF");
    // The RIFF size counts the bytes after this field: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    const std::size_t head = out.size();
    out.resize(head + dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The unsigned cast keeps the two's-complement bits, so -1 is written as FF FF.
        const auto v = static_cast<std::uint16_t>(samples[i]);
        out[head + 2 * i] = static_cast<unsigned char>(v);
        out[head + 2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    return out;
}

inline bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the result is true only if the write and
    // the close both succeeded.
    return std::fclose(f) == 0 && ok;
}

// Float samples in -1..1 to 16-bit, clamped.
inline std::vector<std::int16_t> ToPcm16(const std::vector<float>& in) {
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Clamping before lround keeps the int16 cast in range, since an input of -1.0 or beyond
        // would otherwise fall outside it.
        float v = in[i] * 32767.0f;
        v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return out;
}

}  // namespace wav
