#pragma once
// The road from the program's entry to the title, and the one exit sequence.

[[noreturn]] void ProgramStart();
void StartUpChecks();
int InitGameData();
int ChooseRefreshRate();
void RunStartUp();
[[noreturn]] void ProgramEnd();
