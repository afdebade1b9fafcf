#pragma once
// Sound effects from RIFF WAVE images, mixed with the module player on one audio device.
#include <cstddef>

int InitSoundSystem();  // 0 when no sound output is available
int LoadSoundFromMemory(int n, const void* image, std::size_t size);  // nonzero when loaded
void PlaySoundOnce(int n);                // from the start, restarting it when it plays
void StartSoundEffect(int n, int loop);   // loop 1: loops without end
void StopSoundEffect(int n);
