#pragma once
// The title screen. TitleLoop runs one pass per frame and returns after the flip of the pass in
// which the menu's first item (Start Game) was chosen, with leaveLoop 1; the main flow then starts a
// game. Esc in the menu and the menu's exit item stop the music and end the program themselves
// (ProgramEnd). A screen reached from the title that restarts the title instead of returning
// records JumpTo(Stage::TitleRestart) and ends the loop; the main flow takes that jump.
//
// The first showing in a run plays the intro (titleState 0, the fade-in; 1, the zoom-in); every
// later showing opens on the menu (titleState 2) with the item last selected.
void TitleLoop();

// One pass of the title loop, ending with the flip (or, when a screen opened from the menu restarts
// the title, ending without it).
void TitlePass();

// The title's own values; they live for the whole run and no showing of the title resets them.
struct TitleValues {
    float titleZoom = 1.0f;  // edge of the hero picture in the zoom-in, 1..256
    int titleRotation = 0;   // rotation of the backdrop in degrees
    int menuItem = 0;        // selected item 0..3: Start Game, HighScores, About, Exit Game
    int menuPulse = 0;       // alpha of the selected item
    int menuPulseDir = 0;    // 0 rising, 1 falling
    int joyYStep = 0;        // stick step of this pass: -1 up, 1 down, 0 none
    int joyYLatch = 0;       // 100 after a stick step until the stick is centred again
    int joyButtonHit = 0;    // 1 when a fresh press of joystick button 1 was taken in this pass
};
const TitleValues& CurrentTitleValues();
// Back to program start.
void ResetTitleState();
