#include "game/round_steps.h"

void AddChaser() {}
