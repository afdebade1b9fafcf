#include "game/round_steps.h"

void ReadHeroInput() {}
void ProbeHeroCells() {}
void MoveHero() {}
void ChooseHeroFrame() {}
