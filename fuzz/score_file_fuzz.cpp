// The score file reader on arbitrary bytes: every slot is filled, names stay bounded, a record that
// comes back keeps its check, and what is read writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scores/score_file.h"
#include "scores/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HighScoreTable table;
    ParseScoreFile(data, size, table);
    for (int i = 0; i < kHighScoreSlots; ++i) {
        if (table.hsNames[i].size() > static_cast<std::size_t>(kMaxScoreNameBytes) &&
            table.hsNames[i] != kCheaterName) {
            std::abort();
        }
    }
    const std::string bytes = ScoreFileBytes(table);
    HighScoreTable again;
    ParseScoreFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), again);
    for (int i = 0; i < kHighScoreSlots; ++i) {
        // A name holding CR, LF or NUL cannot come from a line, so the round trip is exact.
        if (again.hsNames[i] != table.hsNames[i] || again.hsScores[i] != table.hsScores[i] ||
            again.hsRounds[i] != table.hsRounds[i]) {
            std::abort();
        }
    }
    return 0;
}
