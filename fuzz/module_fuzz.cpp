// The module loader on arbitrary bytes, then a short render of whatever it accepts. The input is laid
// over a valid module's image so that the fuzzer reaches past the header checks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/headless.h"
#include "platform/music.h"
#include "tools/mxmwrite/mxm_writer.h"

namespace {

std::vector<unsigned char> Base() {
    mxm::MxmSong song;
    song.channels = 3;
    song.orders = {0, 1, 0};
    song.instruments.resize(2);
    for (int i = 0; i < 2; ++i) {
        mxm::MxmSample s;
        s.sixteenBit = i == 1;
        for (int k = 0; k < 64; ++k) s.data.push_back(static_cast<std::int16_t>((k * 7 % 50) - 25));
        s.loopStart = 8;
        s.loopLength = 40;
        song.instruments[i].samples.push_back(s);
    }
    for (int p = 0; p < 2; ++p) {
        mxm::MxmPattern pat(8, 3);
        pat.At(0, 0) = {49, 1, 0x40, mxm::kVibrato, 0x44};
        pat.At(1, 1) = {61, 2, 0, mxm::kArpeggio, 0x37};
        pat.At(2, 2) = {30, 2, 0, mxm::kTonePorta, 0x10};
        pat.At(3, 0) = {0, 0, 0, mxm::kVolumeSlide, 0x0F};
        pat.At(4, 1) = {97, 0, 0, mxm::kExtended, 0xC1};
        pat.At(5, 2) = {50, 1, 0, mxm::kExtended, 0xD2};
        pat.At(6, 0) = {0, 0, 0, mxm::kSpeedTempo, 0x21};
        pat.At(7, 1) = {0, 0, 0, p ? mxm::kPositionJump : mxm::kPatternBreak, 0x03};
        song.patterns.push_back(pat);
    }
    return mxm::WriteMxm(song, mxm::MxmImageSize(song));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<unsigned char> base = Base();
    // First byte: 0 = the input is the whole image; else the input overwrites the base from an offset.
    std::vector<unsigned char> image;
    if (size > 0 && data[0] != 0 && size >= 3) {
        image = base;
        const std::size_t at = (static_cast<std::size_t>(data[1]) << 8 | data[2]) * 41 % base.size();
        for (std::size_t i = 3; i < size && at + i - 3 < image.size(); ++i) image[at + i - 3] = data[i];
    } else {
        image.assign(data, data + size);
    }
    if (StartModuleMusic(image.data(), image.size())) {
        PlayModuleFromOrder(size > 3 ? data[3] % 4 : 0);
        headless::RenderAudio(3000);
        SetModuleVolumePercent(75);
        headless::RenderAudio(1000);
    }
    ReleaseModulePlayer();
    return 0;
}
