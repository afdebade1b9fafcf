// The WAV loader on arbitrary bytes, then a short render of what it accepts.
#include <cstddef>
#include <cstdint>

#include "platform/headless.h"
#include "platform/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (LoadSoundFromMemory(7, data, size)) {
        StartSoundEffect(7, size % 2);
        headless::RenderAudio(512);
        StopSoundEffect(7);
    }
    return 0;
}
