// Packed blocks and the audio mixer: unpack speed, packed size against zlib level 9 on the same bytes,
// and the mixer's share of one core while 8- and 14-channel modules play.
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "assets/embedded.h"
#include "bench_util.h"
#include "internal.h"
#include "platform/music.h"
#include "platform/unpack.h"
#include "tools/jcpack/jcpack.h"
#include "tools/mxmwrite/mxm_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A module in which every channel sounds all the time: the mixer's heaviest load for its channel count.
// Its samples are synthesised tones and noise, its patterns a busy sequence, so it also stands for a
// module-sized block to pack.
mxm::MxmSong BusySong(int channels, int patterns, int sampleLength) {
    // A fixed seed makes the noise sample, and with it the packed sizes, repeat from run to run.
    std::mt19937 rng(1234);
    mxm::MxmSong song;
    song.channels = channels;
    song.speed = 4;
    song.tempo = 137;
    for (int i = 0; i < patterns; ++i) song.orders.push_back(static_cast<std::uint8_t>(i));
    for (int i = 0; i < 6; ++i) {
        mxm::MxmSample s;
        s.sixteenBit = i % 2 == 1;
        // Periods run from 16 to 56 samples. The second harmonic decays to e^-3 by the end of the
        // sample.
        const double period = 16.0 + 8 * i;
        for (int k = 0; k < sampleLength; ++k) {
            const double decay = std::exp(-3.0 * k / sampleLength);
            double v = std::sin(k * 2 * M_PI / period) * 0.6 + std::sin(k * 4 * M_PI / period) * 0.2 * decay;
            // The sixth sample replaces the tone with noise in [-1, 1] under the same decay.
            if (i == 5) v = (static_cast<int>(rng() % 2001) - 1000) / 1000.0 * decay;
            // The peak |v| is 0.8, which gives at most 96 for 8-bit samples and 24000 for 16-bit
            // ones.
            s.data.push_back(static_cast<std::int16_t>(std::lround(v * (s.sixteenBit ? 30000 : 120))));
        }
        // The loop is the second half of the sample, for example 3000 to 6000, so every note keeps
        // sounding after it starts.
        s.loopStart = static_cast<std::uint32_t>(sampleLength / 2);
        s.loopLength = static_cast<std::uint32_t>(sampleLength - sampleLength / 2);
        mxm::MxmInstrument ins;
        ins.samples.push_back(s);
        song.instruments.push_back(ins);
    }
    const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    for (int p = 0; p < patterns; ++p) {
        mxm::MxmPattern pat(64, channels);
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < channels; ++c) {
                // Each channel starts a note every fourth row. Channel c starts on rows where (row
                // + c) % 4 == 0, so the starts are staggered across channels.
                if ((row + c) % 4 != 0) continue;
                auto& cell = pat.At(row, c);
                // The octave rises by c % 3, so notes run from 37 to 73. Instrument numbers start
                // at 1.
                cell.note = static_cast<std::uint8_t>(37 + scale[(row / 4 + c + p) % 8] + 12 * (c % 3));
                cell.instrument = static_cast<std::uint8_t>(1 + (c + p) % 6);
                if (row % 16 == 0) cell.volume = mxm::VolumeColumn(48);
                if (c % 3 == 1) {
                    cell.effect = mxm::kVibrato;
                    cell.param = 0x43;
                }
            }
        song.patterns.push_back(pat);
    }
    return song;
}

Bytes ModuleImage(int channels, int patterns, int sampleLength) {
    const mxm::MxmSong song = BusySong(channels, patterns, sampleLength);
    // The image is sized by MxmImageSize before it is written.
    return mxm::WriteMxm(song, mxm::MxmImageSize(song));
}

// The carried title module when the build has it, else a module of about its size.
Bytes ModuleSizedBlockContent(std::string& source) {
    const AssetBytes packed = FindAsset("titleMusic.jc");
    if (packed.data) {
        Bytes image(100000);
        // A missing asset or an unpack result of 0 or less falls back to the synthetic module.
        const int n = UnpackBlock(packed.data, packed.size, image.data(), image.size());
        if (n > 0) {
            image.resize(static_cast<std::size_t>(n));
            source = "titleMusic";
            return image;
        }
    }
    source = "synthetic module";
    return ModuleImage(8, 12, 6000);
}

void MixerCost(const char* name, Bytes image) {
    // A refused module prints a line and reports no figure.
    if (!StartModuleMusic(image.data(), image.size())) {
        std::printf("%s: module refused\n", name);
        return;
    }
    PlayModuleFromStart();
    constexpr int kSeconds = 20;
    constexpr int kBlock = 1024;  // about what an audio callback asks for
    // The buffer holds two values per frame for kBlock frames.
    std::vector<std::int16_t> out(2 * kBlock);
    const auto t0 = std::chrono::steady_clock::now();
    // 20 seconds at 44100 frames per second is 882000 frames, which takes 862 blocks. The wall
    // time over 20 seconds gives the share of a core, so 0.4 s reports as 2 %.
    for (int done = 0; done < kSeconds * 44100; done += kBlock) plat::MixAudio(out.data(), kBlock);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ReleaseModulePlayer();
    bench::Report(name, 100.0 * seconds / kSeconds, "% of one core");
}

}  // namespace

int main() {
    std::string source;
    const Bytes content = ModuleSizedBlockContent(source);
    // The block is packed once, outside any timing. Only unpacking is timed just below.
    const Bytes block = PackBlock(content.data(), content.size());
    std::printf("# module-sized block: %s, %zu bytes\n", source.c_str(), content.size());

    Bytes out(content.size());
    const auto times = bench::TimeCalls(200, [&] { UnpackBlock(block.data(), block.size(), out.data(), out.size()); });
    // Bytes per microsecond equals megabytes per second.
    bench::Report("unpack_speed", content.size() / bench::Median(times), "MB/s");

    // compressBound sets the worst-case size for the buffer. compress2 then overwrites zlibSize
    // with the actual packed length.
    uLongf zlibSize = compressBound(content.size());
    Bytes zlibOut(zlibSize);
    compress2(zlibOut.data(), &zlibSize, content.data(), content.size(), 9);
    bench::Report("packed_size_jcpack", static_cast<double>(block.size()), "bytes");
    bench::Report("packed_size_zlib9", static_cast<double>(zlibSize), "bytes");
    bench::Report("packed_size_ratio_jcpack_to_zlib9", static_cast<double>(block.size()) / zlibSize, "x");

    const auto packTimes = bench::TimeCalls(3, [&] { PackBlock(content.data(), content.size()); });
    bench::Report("pack_time", bench::Median(packTimes) / 1000.0, "ms");

    // Both modules use 4 patterns of 6000-sample instruments, so they differ only in channel
    // count.
    MixerCost("mixer_cost_8_channels", ModuleImage(8, 4, 6000));
    MixerCost("mixer_cost_14_channels", ModuleImage(14, 4, 6000));
    return 0;
}
