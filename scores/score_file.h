#pragma once
// "hscr.dat": the high-score table between runs. 102 records back to back, slot 0 first and the
// spare slot 101 last; each record is the name, CR LF, then score, round and check as 32-bit
// little-endian values. The check is the sum of the name's bytes (0..255 each), the score and the
// round, wrapping at 32 bits. A record whose check does not match is read as the marker entry
// "Cheater, del Scorefile", score 0, round 0.
#include <cstdint>
#include <string>

#include "scores/table.h"

inline constexpr const char* kScoreFileName = "hscr.dat";
inline constexpr const char* kCheaterName = "Cheater, del Scorefile";

// A name line longer than this is passed over to its end and its record comes back as the marker
// entry.
constexpr int kMaxScoreNameBytes = 255;

std::uint32_t ScoreRecordCheck(const std::string& name, int score, int round);

// The file's bytes for a table.
std::string ScoreFileBytes(const HighScoreTable& table);

// Writes the table hs to "hscr.dat". The new table is written beside the old file and takes its place
// only once all of it is on the disk, so a failed write leaves the old file whole; where nothing can
// be made beside it, the file is written in place. A file that may not be written stays as it is.
void SaveHighScores();
// Reads "hscr.dat" into hs (every slot 0..101); when it cannot be opened, hs keeps what it holds.
void LoadHighScores();
// Reads the 102 records from the current numbered file into hs, the file read as far as they take.
void ReadHighScores();
