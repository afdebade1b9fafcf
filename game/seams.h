#pragma once
// The places where the flow hands over to screens and loads that live elsewhere. Each does the
// least the flow needs until the real piece is wired in here.
#include <cstddef>

// Start-up: the pictures, quads and sounds loaded once for the whole run.
void LoadStartUpAssets();

// The high-score table at start-up: the default table (ResetHighScores), or the table from
// "hscr.dat" (LoadHighScores).
#include "scores/score_file.h"
#include "scores/table.h"

// The bonus screen after a round cleared with 20 to 24 fire bombs: shows bonusAward and adds it to
// the score when it ends.
void ShowFireBombBonus();

// The name entry after a qualifying game, which goes on through the score view; that ends by
// recording JumpTo(Stage::TitleRestart).
void RunNameEntry();

// The embedded background picture of round k (1 to 5), and the tile sheet.
struct ItemBytes {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};
ItemBytes RoundBackgroundPicture(int round);
ItemBytes TileSheetPicture();
