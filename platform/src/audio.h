#pragma once
// Insides of the audio side shared by the mixer, the sound effects and the module player. Everything
// here runs on the audio thread with the backend's audio lock held (plat::MixAudio's caller holds it).
#include <cstdint>

namespace plat {

constexpr int kMixRate = 44100;

// Add `frames` stereo frames (interleaved, 1.0 = full scale) to `mix`.
void MixModule(float* mix, int frames);
void MixSoundEffects(float* mix, int frames);

// Forgets every loaded sound (for a fresh start of the headless backend).
void ClearSounds();

}  // namespace plat
