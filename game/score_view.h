#pragma once
// The high-score view: the table's places 1 to 100 on a tall canvas that waits, scrolls down,
// waits, scrolls back up and waits again under the heading and the star field. Opened by the title
// menu's HighScores item and after every name entry.

// Shows the scrolling table until Esc, a fresh fire-button press, or the start of its second scroll
// down. It returns to the menu's pass, or, once a name entry has run in the program, records
// JumpTo(Stage::TitleRestart) instead.
void ShowScoreTable();

// The view's own values, kept for a look from the tests.
struct ScoreViewValues {
    float tableScrollY = 0.0f;  // top of the visible part of the canvas, 0..1530
    int viewState = 0;          // 0 waiting at the top, 1 down, 2 waiting at the bottom, 3 up
    int scrollCycles = 0;       // scrolls down begun
};
const ScoreViewValues& CurrentScoreViewValues();
