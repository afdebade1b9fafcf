#pragma once
// The module player: plays an MXM module image in place, on the audio thread.
#include <cstddef>

// Validates and prepares the image (offsets and sample data are fixed up in place) and loads it.
// The image must stay untouched until ReleaseModulePlayer. Nonzero when accepted.
int StartModuleMusic(void* image, std::size_t size);
void PlayModuleFromStart();         // from order 0 unless already playing
void PlayModuleFromOrder(int n);
void SetModuleVolumePercent(int percent);  // full after every load
void StopModulePlayback();
void ReleaseModulePlayer();         // stops and closes; afterwards the image may be overwritten
