#include "game/round_steps.h"

void DrawSidePanel() {}
void DrawRoundTexts() {}
int CycleTextColour() { return 0; }
