#include "game/round_steps.h"

void BuildBombList() {}
void CollectBomb() {}
