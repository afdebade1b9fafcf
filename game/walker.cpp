#include "game/round_steps.h"

void UpdateWalker() {}
void AddWalker(int, int, int) {}
