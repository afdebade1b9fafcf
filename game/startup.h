#pragma once
// The road from the program's entry to the title, and the one exit sequence.

// Zeroes the game globals, starts the framework, runs the device checks, creates the game's data,
// opens the screen, loads what the whole run uses and enters the main flow at the title. Never
// returns: every way out goes through ProgramEnd.
[[noreturn]] void ProgramStart();
// The display, 3D and sound checks; a failure shows its box and ends the program.
void StartUpChecks();
// The arrays, constants, star seeds, music buffer, lists and fonts the game keeps for its whole run.
int InitGameData();
// Frees what InitGameData made (the module player, which plays from the music buffer, is released
// first) and leaves those globals empty. The process end frees them anyway: this is for a second
// start in the same process, as tests make.
void ReleaseGameData();
// The refresh rate to ask for: 85 when an 800 x 600 x 16 mode offers it, else the first offered
// rate above 75, else the first offered rate; 0 (the display's default) when no such mode is listed.
int ChooseRefreshRate();
// The rest of the start-up, up to the first black frame and the half-second pause.
void RunStartUp();
// The exit sequence: the framework's end routines, then exit code 0.
[[noreturn]] void ProgramEnd();
