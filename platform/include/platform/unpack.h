#pragma once
// Packed blocks ("JC", size, checksum, bit stream).
#include <cstddef>

// Unpacks into destination (capacity bytes). Returns the bytes written, 0 when the block lacks its
// mark, announces more than the capacity, is damaged, or fails its checksum (0 = not checked).
int UnpackBlock(const void* block, std::size_t blockSize, void* destination, std::size_t capacity);
