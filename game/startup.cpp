#include "game/startup.h"

#include <cstdlib>

// Placeholder until the start-up lands.
void ProgramStart() { std::exit(0); }
void ProgramEnd() { std::exit(0); }
