#pragma once
// The high-score view opened by the title menu's HighScores item.

// Shows the scrolling table. When it ends it returns to the menu's pass, or, once a name entry has
// run in the program, records JumpTo(Stage::TitleRestart) instead.
void ShowScoreTable();
