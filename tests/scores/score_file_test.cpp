// "hscr.dat": the record layout and its check value, the round trip with the spare slot, damaged
// files, and a save that cannot or must not replace the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_folder.h"
#include "platform/headless.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "scores/table.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
std::string Le(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}
std::string Record(const std::string& name, int score, int round, std::uint32_t check) {
    return name + "\r\n" + Le(static_cast<std::uint32_t>(score)) + Le(static_cast<std::uint32_t>(round)) + Le(check);
}
void Parse(const std::string& bytes) {
    ParseScoreFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), hs);
}

class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        ResetScoresState();
        folder_.Enter("scores");
    }
    void TearDown() override {
        folder_.Leave();
        fs::permissions(folder_.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    TestFolder folder_;
};

TEST_F(ScoreFileTest, ARecordIsTheNameLineScoreRoundAndTheirByteSum) {
    EXPECT_EQ(ScoreRecordCheck("abc", 1000, 2), 1296u);
    hs.hsNames[0] = "abc";
    hs.hsScores[0] = 1000;
    hs.hsRounds[0] = 2;
    hs.hsNames[1] = "\xE4\xDF";  // bytes above 127 count unsigned
    hs.hsScores[1] = -1;
    hs.hsRounds[1] = 6;
    SaveHighScores();
    const std::string file = ReadAll("hscr.dat");
    const std::string first("\x61\x62\x63\x0D\x0A\xE8\x03\x00\x00\x02\x00\x00\x00\x10\x05\x00\x00", 17);
    EXPECT_EQ(file.substr(0, 17), first);
    EXPECT_EQ(file.substr(17, 16), Record("\xE4\xDF", -1, 6, 0xE4u + 0xDFu - 1u + 6u));
    // 100 empty records after them: CR LF and three zero values, the spare slot last.
    EXPECT_EQ(file.size(), 17u + 16u + 100u * 14u);
    EXPECT_EQ(file.substr(file.size() - 14), Record("", 0, 0, 0));
    EXPECT_FALSE(fs::exists(kScoreFileTempName));
}

TEST_F(ScoreFileTest, ATableWrittenLoadsBackTheSameWithTheSpareSlotAndAWrappedCheck) {
    ResetHighScores();
    InsertHighScore(2147483600, "zzzzzzzzzzzzzzzzzzzz", 6);  // the sum passes 2^31 - 1
    hs.hsNames[101] = "spare";
    hs.hsScores[101] = 42;
    hs.hsRounds[101] = -3;
    const HighScoreTable saved = hs;
    SaveHighScores();
    hs = HighScoreTable{};
    LoadHighScores();
    for (int i = 0; i < kHighScoreSlots; ++i) {
        EXPECT_EQ(hs.hsNames[i], saved.hsNames[i]) << i;
        EXPECT_EQ(hs.hsScores[i], saved.hsScores[i]) << i;
        EXPECT_EQ(hs.hsRounds[i], saved.hsRounds[i]) << i;
    }
    EXPECT_EQ(ReadAll("hscr.dat"), ScoreFileBytes(saved));
}

TEST_F(ScoreFileTest, ARecordWithAWrongCheckBecomesTheMarkerInItsSlot) {
    // Anna's score raised by hand, the check left as it was.
    const std::string bytes = Record("Bo", 1000, 2, ScoreRecordCheck("Bo", 1000, 2)) + Record("Anna", 5000, 3, ScoreRecordCheck("Anna", 900, 3)) +
            Record("Cy", 800, 1, ScoreRecordCheck("Cy", 800, 1));
    Parse(bytes);
    EXPECT_EQ(hs.hsNames[0], "Bo");
    EXPECT_EQ(hs.hsNames[1], kCheaterName);
    EXPECT_EQ(hs.hsScores[1], 0);
    EXPECT_EQ(hs.hsRounds[1], 0);
    EXPECT_EQ(hs.hsNames[2], "Cy");
    EXPECT_EQ(hs.hsScores[2], 800);
    // The next save repairs the file: the marker is written with a matching check.
    SaveHighScores();
    hs = HighScoreTable{};
    LoadHighScores();
    EXPECT_EQ(hs.hsNames[1], kCheaterName);
    EXPECT_EQ(ReadAll("hscr.dat").substr(16, 36), Record(kCheaterName, 0, 0, ScoreRecordCheck(kCheaterName, 0, 0)));
}

TEST_F(ScoreFileTest, ShortAndOddFilesReadByTheLineAndValueRules) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string name0;
        int score0, round0;
    };
    const std::string ok = Record("ab", 5, 1, ScoreRecordCheck("ab", 5, 1));
    const Case cases[] = {
        {"empty", "", "", 0, 0},
        {"only a name", "abc", kCheaterName, 0, 0},  // the name's sum against a check of 0
        // A value cut short keeps the bytes it has in its low-order bytes.
        {"cut in the check", std::string("\r\n\x07\0\0\0\0\0\0\0\x07", 11), "", 7, 0},
        {"line ended by LF", "ab\n" + ok.substr(4), "ab", 5, 1},
        {"line ended by CR alone", "ab\r" + ok.substr(4), "ab", 5, 1},
        {"line ended by NUL", std::string("ab\0", 3) + ok.substr(4), "ab", 5, 1},
        {"CR CR LF leaves the LF", "ab\r\r\n" + ok.substr(4), kCheaterName, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hs = HighScoreTable{};
        hs.hsNames[101] = "old";
        Parse(c.bytes);
        EXPECT_EQ(hs.hsNames[0], c.name0);
        EXPECT_EQ(hs.hsScores[0], c.score0);
        EXPECT_EQ(hs.hsRounds[0], c.round0);
        EXPECT_EQ(hs.hsNames[101], "");  // every slot is read, past the end as empty records
    }
}

TEST_F(ScoreFileTest, AnOverlongNameLineIsCutAndComesBackAsTheMarker) {
    const std::string longName(100000, 'x');
    Parse(Record(longName, 1, 1, ScoreRecordCheck(longName, 1, 1)) + Record("next", 2, 2, ScoreRecordCheck("next", 2, 2)));
    EXPECT_EQ(hs.hsNames[0], kCheaterName);
    EXPECT_EQ(hs.hsNames[1], "next");  // the rest of the long line was passed over
    EXPECT_EQ(hs.hsScores[1], 2);
}

TEST_F(ScoreFileTest, AFolderNamedLikeTheFileLoadsNothingAndIsNotReplaced) {
    fs::create_directory("hscr.dat");
    hs.hsNames[3] = "start";
    LoadHighScores();
    EXPECT_EQ(hs.hsNames[3], "start");
    SaveHighScores();
    EXPECT_TRUE(fs::is_directory("hscr.dat"));
    EXPECT_FALSE(fs::exists(kScoreFileTempName));
}

TEST_F(ScoreFileTest, AFailedSaveLeavesTheOldFileWhole) {
    ResetHighScores();
    SaveHighScores();
    const std::string good = ReadAll("hscr.dat");
    InsertHighScore(99999, "New", 2);

    // The new table cannot be written beside the old file: the old one stays.
    fs::create_directory(kScoreFileTempName);
    SaveHighScores();
    EXPECT_EQ(ReadAll("hscr.dat"), good);
    fs::remove(kScoreFileTempName);

    // A score file that may not be written is left alone, even where its folder would allow a rename.
    fs::permissions("hscr.dat", fs::perms::owner_read, fs::perm_options::replace);
    if (ReadAll("hscr.dat") == good && !std::ofstream("hscr.dat", std::ios::app)) {  // not running as root
        SaveHighScores();
        EXPECT_EQ(ReadAll("hscr.dat"), good);
    }
    fs::permissions("hscr.dat", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

    SaveHighScores();
    hs = HighScoreTable{};
    LoadHighScores();
    EXPECT_EQ(hs.hsNames[0], "New");
}

}  // namespace
