// Any bytes at all through the JPEG loader: a clean failure or a picture, never a crash or a hang.
#include <cstddef>
#include <cstdint>

#include "internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::Image image;
    if (plat::DecodeJpeg(data, size, image)) {
        if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) __builtin_trap();
    }
    return 0;
}
