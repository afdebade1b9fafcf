#pragma once
// Object numbers of the sound effects, loaded at start-up and kept until the end.

constexpr int kSoundJump = 1;          // the hero starts a jump
constexpr int kSoundWalkerFall = 2;    // a walker starts to fall
constexpr int kSoundBomb = 3;          // a bomb that is not lit is taken
constexpr int kSoundFireBomb = 4;      // a fire bomb is taken; menu steps; the power period's award
constexpr int kSoundHit = 5;           // an enemy knocks the hero down
constexpr int kSoundSpawn = 6;         // a new walker is released at the spawn point
constexpr int kSoundWalkerLanded = 7;  // a walker reaches the bottom and turns into its next kind
constexpr int kSoundEat = 8;           // the hero eats a frightened enemy
constexpr int kSoundPowerLoop = 9;     // loops while a power ball is loose
