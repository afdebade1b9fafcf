#include "game/round_steps.h"

int actorTileBelow = 0;
int removeCurrent = 0;
int actorWalkEnded = 0;

void UpdateActors() {}
int TestHeroContact(int, float, float) { return 0; }
void KnockHeroDown() {}
int CountChasers() { return 0; }
