/*
 * The single block of shared game variables every file uses.
 */
#include "game/state.h"

GameGlobals g;
