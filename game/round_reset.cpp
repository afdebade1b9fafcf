// Program start for the values the round steps keep in their own files.
#include "game/round_steps.h"

void ResetHeroMovementState();
void ResetHeroDrawingState();
void ResetFuseState();
void ResetSidePanelState();
void ResetPowerPeriodState();

void ResetRoundStepsState() {
    ResetHeroMovementState();
    ResetHeroDrawingState();
    ResetFuseState();
    ResetSidePanelState();
    ResetPowerPeriodState();
}
