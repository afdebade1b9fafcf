/*
 * Writes and reads the shared table hs as numbered file 0, one record per slot in slot order, each
 * carrying ScoreRecordCheck. ScoreFileBytes builds in memory the same bytes that SaveHighScores
 * writes through the file calls. LoadHighScores opens the file and has ReadHighScores replace any
 * record with a too-long name or a wrong check by the marker entry.
 */
#include "scores/score_file.h"

#include "platform/files.h"

namespace {

constexpr int kScoreFileNumber = 0;

void AppendLong(std::string& out, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

// Example: name "ab" (97 + 98), score 500 and round 3 give 698; the sum wraps at 32 bits.
std::uint32_t ScoreRecordCheck(const std::string& name, int score, int round) {
    std::uint32_t sum = 0;
    for (char c : name) sum += static_cast<unsigned char>(c);
    sum += static_cast<std::uint32_t>(score);
    sum += static_cast<std::uint32_t>(round);
    return sum;
}

std::string ScoreFileBytes(const HighScoreTable& table) {
    std::string out;
    for (int i = 0; i < kHighScoreSlots; ++i) {
        out += table.hsNames[i];
        out += "\r\n";
        AppendLong(out, table.hsScores[i]);
        AppendLong(out, table.hsRounds[i]);
        AppendLong(out, static_cast<int>(ScoreRecordCheck(table.hsNames[i], table.hsScores[i], table.hsRounds[i])));
    }
    return out;
}

void SaveHighScores() {
    // A score file that may not be written is left alone, as is anything else of that name.
    if (QueryPathSize(kScoreFileName) != -1) {
        if (OpenFileReadWrite(kScoreFileNumber, kScoreFileName) == 0) return;
        CloseNumberedFile(kScoreFileNumber);
    }
    // Creating beside the file is tried first, and creating in place only when that fails. When
    // both fail, nothing is written.
    if (CreateNumberedFileBeside(kScoreFileNumber, kScoreFileName) == 0 &&
        CreateNumberedFile(kScoreFileNumber, kScoreFileName) == 0) {
        return;
    }
    for (int i = 0; i < kHighScoreSlots; ++i) {
        WriteFileLine(hs.hsNames[i]);
        WriteFileLong(hs.hsScores[i]);
        WriteFileLong(hs.hsRounds[i]);
        WriteFileLong(static_cast<int>(ScoreRecordCheck(hs.hsNames[i], hs.hsScores[i], hs.hsRounds[i])));
    }
    CommitNumberedFile(kScoreFileNumber);
}

void ReadHighScores() {
    for (int i = 0; i < kHighScoreSlots; ++i) {
        // One byte more than a name may have tells an overlong line from one just long enough.
        hs.hsNames[i] = ReadFileLine(kMaxScoreNameBytes + 1);
        hs.hsScores[i] = ReadFileLong();
        hs.hsRounds[i] = ReadFileLong();
        const auto check = static_cast<std::uint32_t>(ReadFileLong());
        if (hs.hsNames[i].size() > static_cast<std::size_t>(kMaxScoreNameBytes) ||
            check != ScoreRecordCheck(hs.hsNames[i], hs.hsScores[i], hs.hsRounds[i])) {
            hs.hsNames[i] = kCheaterName;
            hs.hsScores[i] = 0;
            hs.hsRounds[i] = 0;
        }
    }
}

void LoadHighScores() {
    if (OpenFileReadWrite(kScoreFileNumber, kScoreFileName) == 0) return;
    ReadHighScores();
    CloseNumberedFile(kScoreFileNumber);
}
