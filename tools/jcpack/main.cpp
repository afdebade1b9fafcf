// jcpack <input> <output>: packs a file into a packed block.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "jcpack.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jcpack <input> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "jcpack: cannot read %s\n", argv[1]);
        return 1;
    }
    // Reads the whole file into memory as raw bytes; an empty file packs to the header and end
    // marker only.
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<unsigned char> block = PackBlock(data.data(), data.size());
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    // A failed open leaves the stream failed, so this one check covers opening and writing. I/O
    // errors exit with 1 and usage errors with 2.
    if (!out) {
        std::fprintf(stderr, "jcpack: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu -> %zu bytes\n", argv[2], data.size(), block.size());
    return 0;
}
