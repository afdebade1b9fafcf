#pragma once
// The main flow: the title, a game's start, the load and start of each round, the round loop and the
// game's end. The labelled stages are run by a dispatcher loop, so going on at any stage never
// grows the stack; screens called as procedures (bonus screen, name entry, score view) return.
#include <cstddef>

enum class Stage {
    TitleRestart,  // title music, the title's start values
    Title,         // the title loop; returns when a game is to start
    GameStart,     // score, lives, round 1, play speeds
    RoundLoad,     // map, background, measuring second, round music, bombs
    RoundStart,    // hero, lit bomb, actors, start ring; or the game's end after round 5
    RoundLoop,     // round passes until one of them jumps elsewhere
    GameEnd,       // the name entry when the score qualifies, else the title
    NameEntry,     // name entry and score view, then the title
};

// Runs stage after stage from `first`. Never returns: the program ends through ProgramEnd.
[[noreturn]] void RunMainFlow(Stage first);
// Runs one stage and returns the stage that follows it.
Stage RunStage(Stage stage);
// The stage the dispatcher is running now.
Stage CurrentStage();

// A step deep inside a stage that must go on elsewhere (the last bomb, a lost life, Esc) records the
// jump; the stage ends as soon as it sees it pending and the dispatcher takes it.
void JumpTo(Stage stage);
bool JumpPending();
Stage TakeJump();  // the pending stage, clearing it

// The stages.
Stage TitleRestart();
Stage GameStart();
Stage RoundLoad();
Stage RoundStart();
Stage RoundLoop();
Stage GameEnd();

// One pass of the round loop; a pass that ends the loop leaves its next stage pending.
void RoundPass();

// Steps of the round pass owned by the flow.
void DrawPlayfield();
// The last bomb was taken: a second's pause, the next round number, the music released, the
// fire-bomb bonus; the round pass ends and the next round loads.
void ClearRound();
// At the end of the pass: after 20 slow steps of the dizzy spell a life is lost and the round
// restarts.
void LoseLife();

// Music changes: stop, release, unpack, load, play; a playing module is never overwritten.
constexpr int kNoOrderPosition = -1;
void SwitchMusic(const unsigned char* block, std::size_t blockSize, int orderPosition);
// Unpacks musicBlob and plays it as musicChoice says; the caller has stopped and released first.
void StartRoundMusic();
// musicBlob from musicChoice: 0..10 round music A, 11..19 B, 20..30 C.
void SelectRoundMusicBlob();

// Back to program start: no module loaded yet, no map chosen, no jump pending.
void ResetFlowState();
int MusicLoaded();  // 1 once the title music has been loaded at least once
