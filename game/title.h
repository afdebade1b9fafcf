#pragma once
// The title screen. TitleLoop runs one pass per frame and returns after the flip of the pass in
// which the menu's first item (Start Game) was chosen, with leaveLoop 1; the main flow then starts a
// game. Esc in the menu and the menu's exit item stop the music and end the program themselves
// (ProgramEnd). A screen reached from the title that restarts the title instead of returning
// records JumpTo(Stage::TitleRestart) and ends the loop; the main flow takes that jump.
void TitleLoop();
