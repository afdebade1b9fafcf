#include "game/score_view.h"

// Until the score view exists, the menu's HighScores item returns at once.
void ShowScoreTable() {}
