// The high-score table: where a score goes, what an insert moves, the default table, padded numbers.
#include <gtest/gtest.h>

#include "scores/scores.h"
#include "scores/table.h"

namespace {

class TableTest : public ::testing::Test {
protected:
    // Runs before every test, so each test starts from the default table whatever an earlier test
    // inserted or overwrote.
    void SetUp() override {
        ResetScoresState();
        ResetHighScores();  // 10000, 9900 ... 100, 0
    }
};

// A position is the slot the score would take, and a score equal to an entry goes below it, so
// 10000 gives 1 and 100 gives 100. A result of 101 means the score does not make the table, which
// is what 0 and every negative score get.
TEST_F(TableTest, PositionsOfScoresInTheDefaultTable) {
    struct Case { int score, position; };
    const Case cases[] = {
        {0, 101},      // equal to entry 100: does not qualify
        {-5, 101},
        {1, 100},      // just above entry 100
        {100, 100},    // equal to entry 99: below it
        {9950, 1},
        {10000, 1},    // equal to entry 0: below it
        {10001, 0},
        {2147483647, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FindHighScorePosition(c.score), c.position) << c.score;
}

// Scanning up from slot 100, 15000 beats every entry down to 51 and stops at slot 50 (20000),
// giving 51, although slot 0 holds only 10000.
TEST_F(TableTest, AnUnorderedTableIsScannedFromTheBottom) {
    hs.hsScores[50] = 20000;  // out of order
    EXPECT_EQ(FindHighScorePosition(15000), 51);
}

// Slot 101 lies beyond the table: the insert shifts slots 0..99 down to 1..100 and never writes
// 101.
TEST_F(TableTest, InsertingAtTheTopMovesEveryEntryDownAndDropsEntry100) {
    hs.hsNames[101] = "spare";
    hs.hsScores[101] = 77;
    EXPECT_EQ(InsertHighScore(20000, "Anna", 6), 0);
    EXPECT_EQ(hs.hsNames[0], "Anna");
    EXPECT_EQ(hs.hsScores[0], 20000);
    EXPECT_EQ(hs.hsRounds[0], 6);
    EXPECT_EQ(hs.hsScores[1], 10000);
    EXPECT_EQ(hs.hsScores[100], 100);  // the old entry 100 (score 0) is gone
    EXPECT_EQ(hs.hsNames[101], "spare");
    EXPECT_EQ(hs.hsScores[101], 77);
}

// A tie with entry 50 (5000) lands at 51 and pushes the old 51 (4900) to 52; a score of 50 lands
// at 100 and overwrites that slot without moving 99.
TEST_F(TableTest, ATieGoesBelowAndSlot100IsReplacedInPlace) {
    EXPECT_EQ(InsertHighScore(5000, "Tie", 2), 51);
    EXPECT_EQ(hs.hsNames[50], "Fuselark");
    EXPECT_EQ(hs.hsScores[52], 4900);

    ResetHighScores();
    EXPECT_EQ(InsertHighScore(50, "Last", 3), 100);
    EXPECT_EQ(hs.hsScores[99], 100);
    EXPECT_EQ(hs.hsNames[100], "Last");
    EXPECT_EQ(hs.hsScores[100], 50);
}

// The result 101 is returned, and neither slot 100 nor the spare slot is written.
TEST_F(TableTest, AScoreThatDoesNotQualifyWritesNoSlot) {
    hs.hsNames[101] = "spare";
    EXPECT_EQ(InsertHighScore(0, "Nobody", 1), 101);
    EXPECT_EQ(hs.hsNames[100], "Fuselark");
    EXPECT_EQ(hs.hsNames[101], "spare");
}

TEST_F(TableTest, ResetKeepsTheSpareSlot) {
    hs.hsNames[101] = "kept";
    hs.hsRounds[101] = 9;
    ResetHighScores();
    EXPECT_EQ(hs.hsNames[100], "Fuselark");
    EXPECT_EQ(hs.hsScores[100], 0);
    EXPECT_EQ(hs.hsRounds[100], 1);
    EXPECT_EQ(hs.hsNames[101], "kept");
    EXPECT_EQ(hs.hsRounds[101], 9);
}

// Whole copies of the pad text go in front until the length reaches the width, so "ab" before "5"
// to width 3 gives "abab5", length 5. The number is never cut, and a minus sign ends up inside the
// padding.
TEST(PadNumber, PadsInFrontAndNeverCuts) {
    struct Case { int value, width; const char* pad; const char* text; };
    const Case cases[] = {
        {7, 3, "0", "007"},   {12345, 3, "0", "12345"}, {1234567, 7, "0", "1234567"},
        {-5, 3, "0", "0-5"},  {5, 3, "ab", "abab5"},    {0, 0, "0", "0"},
        {10000, 7, "0", "0010000"},
    };
    for (const Case& c : cases) EXPECT_EQ(PadNumber(c.value, c.width, c.pad), c.text) << c.value;
}

}  // namespace
