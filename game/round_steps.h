#pragma once
// The steps of one round pass, in the order the round loop calls them, and the operations the
// steps share with each other.

// ---- Hero movement (hero.cpp) ----
void ReadHeroInput();    // clears the probes, polls the joystick, reads the controls, holds the limits
void ProbeHeroCells();   // the cells under, at and beside the hero
void MoveHero();         // side wall, head bump, gravity, jump arc, landing
void ChooseHeroFrame();  // heroFrameX

// ---- Hero drawing, hit and dizzy spell (hero_hit.cpp) ----
void DrawHero();
void StepDizzySpell();  // on a slow step, when the settling sets slowTick from 0 to 1

// ---- Bombs and scoring (bombs.cpp) ----
void BuildBombList();  // at round load, after the map has been read
void CollectBomb();    // takes the bomb at the hero's top centre; the last one calls ClearRound

// ---- Score popups and the lit fuse (popups.cpp) ----
void AddScorePopup(int quad, int x, float y);
void UpdateScorePopups();
void DrawLitFuse();

// ---- The actor walk and hero contact (actors.cpp) ----
void UpdateActors();
// 1 when the hero, as last drawn, touches the mask sprite's current clip at (x, y) and heroHit is 0.
int TestHeroContact(int maskSprite, float x, float y);
void KnockHeroDown();
int CountChasers();
// Values of the walk for the actor in hand: the cell under it, taken at the start of its turn; the
// flag that removes it at the end of its turn; and the flag a step sets to end the whole walk at once.
extern int actorTileBelow;
extern int removeCurrent;
extern int actorWalkEnded;

// ---- Walker (walker.cpp) ----
void UpdateWalker();
void AddWalker(int column, int row, int nextKind);  // the new walker is the current actor afterwards

// ---- Bouncer (bouncer.cpp) ----
void UpdateBouncer();

// ---- Chaser (chaser.cpp) ----
void UpdateChaser();  // a block of a vertical move ends the whole walk (actorWalkEnded)
void AddChaser();  // at the cell marked 253; the new chaser is the current actor afterwards

// ---- Homer (homer.cpp) ----
void UpdateHomer();
// The direction from point 1 to point 2 in degrees, 0..360: 0 along +x, 90 along +y (down).
float AngleBetween(float x1, float y1, float x2, float y2);

// ---- Power ball and power period (power.cpp) ----
void UpdatePowerBall();
void UpdateFrightened();
void UpdatePowerPeriod();  // after the actor walk: starts, times, blinks and ends the period
void StartPowerPeriod();
void EndPowerPeriod();

// ---- Particles (particles.cpp) ----
int SpawnBurst(int x, int y);
int SpawnRing();
void SpawnSpark(float x, float y);
void UpdateParticles();

// ---- Side panel and round texts (side_panel.cpp) ----
void DrawSidePanel();
void DrawRoundTexts();
int CycleTextColour();

// ---- Program start ----
// Back to program start: the values the round steps keep in their own files (animation frames of
// the fuse, meter, dizzy stars and lying hero, the colour cycle, the frame-rate figure). Nothing in
// a run resets them; start-up and tests do.
void ResetRoundStepsState();
