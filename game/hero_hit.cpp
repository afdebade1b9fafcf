#include "game/round_steps.h"

void DrawHero() {}
void StepDizzySpell() {}
