// The block unpacker on arbitrary bytes: a clean 0 or the announced size, never an overrun or a hang.
// Inputs starting with 0xFF are packed first (the packer must round-trip them exactly), then one byte
// of the stream is damaged, so the decoder also meets streams that are almost right. Only their first
// 640 bytes are packed (room for two stored runs in a row): the packer is slow, and longer inputs would
// spend the fuzzer's time there rather than in the unpacker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/unpack.h"
#include "tools/jcpack/jcpack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The buffer is exactly the capacity, so AddressSanitizer sees any write past it.
    const std::size_t capacity = 4096;
    const std::size_t packLimit = 640;
    std::vector<unsigned char> buffer(capacity);
    if (size >= 2 && data[0] == 0xFF) {
        const std::size_t n = size - 2 < packLimit ? size - 2 : packLimit;
        std::vector<unsigned char> block = PackBlock(data + 2, n);
        const int unpacked = UnpackBlock(block.data(), block.size(), buffer.data(), capacity);
        if (n > 0 && (unpacked != static_cast<int>(n) || std::memcmp(buffer.data(), data + 2, n) != 0)) std::abort();
        if (data[1] != 0 && block.size() > 10) block[10 + data[1] % (block.size() - 10)] ^= data[1];
        const int damaged = UnpackBlock(block.data(), block.size(), buffer.data(), capacity);
        if (damaged < 0 || static_cast<std::size_t>(damaged) > capacity) std::abort();
        return 0;
    }
    const int n = UnpackBlock(data, size, buffer.data(), capacity);
    if (n < 0 || static_cast<std::size_t>(n) > capacity) std::abort();
    return 0;
}
