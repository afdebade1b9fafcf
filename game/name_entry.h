#pragma once
// The name entry after a qualifying game.

// Goes on through the score view, which ends by recording JumpTo(Stage::TitleRestart).
void RunNameEntry();

// The place shown on the screen: the score's slot in the table plus 1, taken when the screen opens.
int HighScorePosition();
