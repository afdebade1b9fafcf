#include "game/round_steps.h"

int SpawnBurst(int, int) { return 0; }
int SpawnRing() { return 0; }
void SpawnSpark(float, float) {}
void UpdateParticles() {}
