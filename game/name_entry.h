#pragma once
// The name entry (RunNameEntry, declared with the flow's screens in game/seams.h).

// The place shown on the screen: the score's slot in the table plus 1, taken when the screen opens.
int HighScorePosition();
