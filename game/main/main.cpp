/*
 * Entry point: runs ProgramStart and returns 0 if it ever comes back.
 */
#include "game/startup.h"

int main() {
    ProgramStart();
    return 0;
}
