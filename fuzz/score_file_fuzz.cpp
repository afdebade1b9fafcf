// The score file reader on arbitrary file contents: every slot is filled, names stay bounded and
// hold no line ending, and what is read writes and reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/table.h"

namespace {

// In memory where the system offers it: a file emptied and written again on a disk is flushed at
// every close.
char folder[] = "/dev/shm/score_file_fuzz.XXXXXX";
char fallback[] = "/tmp/score_file_fuzz.XXXXXX";
const char* made = nullptr;
std::string path;

void RemoveFolder() {
    ::unlink(path.c_str());
    ::rmdir(made);
}

// Writes the bytes as the file and reads the table from it.
void ReadFrom(const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
    if (OpenFileReadWrite(0, path) == 0) std::abort();
    ReadHighScores();
    CloseNumberedFile(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    made = ::mkdtemp(folder);
    if (!made) made = ::mkdtemp(fallback);
    if (!made) std::abort();
    path = std::string(made) + "/" + kScoreFileName;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hs = HighScoreTable{};
    hs.hsNames[101] = "\n";  // no name read from a line holds one
    ReadFrom(data, size);
    for (int i = 0; i < kHighScoreSlots; ++i) {
        const std::string& name = hs.hsNames[i];
        if (name.size() > static_cast<std::size_t>(kMaxScoreNameBytes) ||
            name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            std::abort();
        }
    }
    const HighScoreTable read = hs;
    const std::string bytes = ScoreFileBytes(read);
    ReadFrom(bytes.data(), bytes.size());
    for (int i = 0; i < kHighScoreSlots; ++i) {
        if (hs.hsNames[i] != read.hsNames[i] || hs.hsScores[i] != read.hsScores[i] || hs.hsRounds[i] != read.hsRounds[i]) {
            std::abort();
        }
    }
    return 0;
}
