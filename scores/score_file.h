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
// The new table is written under this name first and takes the old file's place only once all of it
// is on the disk.
inline constexpr const char* kScoreFileTempName = "hscr.dat.new";
inline constexpr const char* kCheaterName = "Cheater, del Scorefile";

// Only this much of a score file is read; the rest counts as its end. The game's own files are a few
// kilobytes.
constexpr int kMaxScoreFileBytes = 1 << 20;
// A name line is kept up to this many bytes; the rest of the line is passed over. The check then no
// longer matches, so such a record comes back as the marker entry.
constexpr int kMaxScoreNameBytes = 255;

std::uint32_t ScoreRecordCheck(const std::string& name, int score, int round);

// The file's bytes for a table, and a table from a file's bytes (every slot 0..101 is set).
std::string ScoreFileBytes(const HighScoreTable& table);
void ParseScoreFile(const unsigned char* data, std::size_t size, HighScoreTable& table);

// Writes the table hs to "hscr.dat". An existing file that cannot be written stays as it is, and a
// failed write leaves the old file whole.
void SaveHighScores();
// Reads "hscr.dat" into hs; when it cannot be opened, hs keeps what it holds.
void LoadHighScores();
