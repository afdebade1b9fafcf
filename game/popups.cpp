#include "game/round_steps.h"

void AddScorePopup(int, int, float) {}
void UpdateScorePopups() {}
void DrawLitFuse() {}
