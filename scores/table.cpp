/*
 * Keeps the shared table hs in best-first order. InsertHighScore finds a slot with
 * FindHighScorePosition, opens it with ShiftHighScoresDown and writes the entry there.
 */
#include "scores/table.h"

#include "platform/system.h"

HighScoreTable hs;

int FindHighScorePosition(int score) {
    // The search runs from the bottom up, and the first entry at or above the score decides.
    // Example: with the default table, 9950 is above entries 100..1 and first meets 10000 at entry
    // 0, giving slot 1. A tie with entry 0 gives slot 1 as well.
    for (int k = kLastHighScoreEntry; k >= 0; --k) {
        if (hs.hsScores[k] >= score) return k + 1;
    }
    return 0;
}

int InsertHighScore(int score, const std::string& name, int round) {
    const int position = FindHighScorePosition(score);
    if (position > kLastHighScoreEntry) return position;  // no slot above 100 is ever written
    ShiftHighScoresDown(position);
    hs.hsNames[position] = name;
    hs.hsScores[position] = score;
    hs.hsRounds[position] = round;
    return position;
}

void ShiftHighScoresDown(int position) {
    if (position < 0) position = 0;
    for (int k = kLastHighScoreEntry; k >= position + 1; --k) {
        hs.hsNames[k] = hs.hsNames[k - 1];
        hs.hsScores[k] = hs.hsScores[k - 1];
        hs.hsRounds[k] = hs.hsRounds[k - 1];
    }
}

void ResetHighScores() {
    for (int i = 0; i <= kLastHighScoreEntry; ++i) {
        hs.hsNames[i] = "Fuselark";
        hs.hsScores[i] = 10000 - 100 * i;
        hs.hsRounds[i] = 1;
    }
}

std::string PadNumber(int value, int width, const std::string& pad) {
    const std::string digits = FormatSigned(value);
    const int length = static_cast<int>(digits.size());
    if (length >= width) return digits;
    std::string text;
    for (int i = 0; i < width - length; ++i) text += pad;
    return text + digits;
}
