#pragma once
// The high-score table: entries 0..100 ordered by score, best first, and the spare slot 101 that
// only travels with the score file.
#include <string>

constexpr int kLastHighScoreEntry = 100;  // entries 0..100
constexpr int kHighScoreSlots = 100 + 2;  // ... and the spare slot 101

struct HighScoreTable {
    std::string hsNames[kHighScoreSlots];
    int hsScores[kHighScoreSlots] = {};
    int hsRounds[kHighScoreSlots] = {};
};

extern HighScoreTable hs;

// The slot a score would take: 0..100, or 101 when it does not beat entry 100. Ties go below.
int FindHighScorePosition(int score);
// Stores the entry in its slot (found afresh), moving the entries below it down; returns the slot.
// A score that does not qualify changes nothing and gives 101.
int InsertHighScore(int score, const std::string& name, int round);
// Slots position..99 move down one; entry 100 is lost; slot 101 is not touched.
void ShiftHighScoresDown(int position);
// The default table: "Fuselark", 10000 - 100 i, round 1 for entries 0..100; slot 101 unchanged.
void ResetHighScores();
// The decimal text of value with pad repeated in front of it up to width characters; never cut.
std::string PadNumber(int value, int width, const std::string& pad);
