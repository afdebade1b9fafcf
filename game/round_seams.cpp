// Stand-ins for the round steps of the enemies still to come; they do nothing yet.
#include "game/round_steps.h"

float AngleBetween(float, float, float, float) { return 0.0f; }
void UpdatePowerPeriod() {}
