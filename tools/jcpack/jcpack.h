#pragma once
// The block packer: writes packed blocks ("JC", unpacked size, checksum, JCALG1 bit stream) that
// UnpackBlock reads back; the format and the packer's choices are in platform/src/jc-format.md.
// Hash-chain match finder with one step of lazy evaluation, short, long and repeat matches, 7- or
// 8-bit literals, stored runs for incompressible stretches.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jcpack {

// The checksum stored in a block's header (0 for fewer than 4 bytes).
std::uint32_t BlockChecksum(const unsigned char* data, std::size_t size);

}  // namespace jcpack

// The packed block of `size` bytes at `data` (size below 4 GiB), with its checksum.
std::vector<unsigned char> PackBlock(const unsigned char* data, std::size_t size);
