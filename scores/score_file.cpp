#include "scores/score_file.h"

#include <vector>

#include "platform/files.h"

namespace {

constexpr int kScoreFileNumber = 0;

// Reads the file's bytes the way the numbered-file reader hands them out: lines end at CR, LF, CR LF,
// NUL or the end; a 32-bit value missing bytes at the end has them as zero.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::string Line() {
        std::string line;
        while (pos_ < size_) {
            const unsigned char c = data_[pos_++];
            if (c == '\n' || c == '\0') break;
            if (c == '\r') {
                if (pos_ < size_ && data_[pos_] == '\n') ++pos_;
                break;
            }
            if (line.size() < static_cast<std::size_t>(kMaxScoreNameBytes)) line.push_back(static_cast<char>(c));
            else overlong_ = true;
        }
        return line;
    }

    // True when the last line read was longer than a name may be.
    bool TakeOverlong() {
        const bool was = overlong_;
        overlong_ = false;
        return was;
    }

    int Long() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32 && pos_ < size_; shift += 8) value |= static_cast<std::uint32_t>(data_[pos_++]) << shift;
        return static_cast<int>(value);
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool overlong_ = false;
};

void AppendLong(std::string& out, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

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

void ParseScoreFile(const unsigned char* data, std::size_t size, HighScoreTable& table) {
    if (size > static_cast<std::size_t>(kMaxScoreFileBytes)) size = kMaxScoreFileBytes;
    Reader reader(data, size);
    for (int i = 0; i < kHighScoreSlots; ++i) {
        table.hsNames[i] = reader.Line();
        const bool overlong = reader.TakeOverlong();
        table.hsScores[i] = reader.Long();
        table.hsRounds[i] = reader.Long();
        const auto check = static_cast<std::uint32_t>(reader.Long());
        if (overlong || check != ScoreRecordCheck(table.hsNames[i], table.hsScores[i], table.hsRounds[i])) {
            table.hsNames[i] = kCheaterName;
            table.hsScores[i] = 0;
            table.hsRounds[i] = 0;
        }
    }
}

void SaveHighScores() {
    // A score file that cannot be written to is left alone, as is whatever stands in its place.
    if (QueryPathSize(kScoreFileName) != -1) {
        if (OpenFileReadWrite(kScoreFileNumber, kScoreFileName) == 0) return;
        CloseNumberedFile(kScoreFileNumber);
    }
    if (CreateNumberedFile(kScoreFileNumber, kScoreFileTempName) == 0) return;
    for (int i = 0; i < kHighScoreSlots; ++i) {
        WriteFileLine(hs.hsNames[i]);
        WriteFileLong(hs.hsScores[i]);
        WriteFileLong(hs.hsRounds[i]);
        WriteFileLong(static_cast<int>(ScoreRecordCheck(hs.hsNames[i], hs.hsScores[i], hs.hsRounds[i])));
    }
    CommitNumberedFile(kScoreFileNumber, kScoreFileName);
}

void LoadHighScores() {
    if (OpenFileReadWrite(kScoreFileNumber, kScoreFileName) == 0) return;
    int size = GetCurrentFileSize();
    if (size < 0) size = 0;
    if (size > kMaxScoreFileBytes) size = kMaxScoreFileBytes;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(ReadFileByte());
    CloseNumberedFile(kScoreFileNumber);
    ParseScoreFile(bytes.data(), bytes.size(), hs);
}
