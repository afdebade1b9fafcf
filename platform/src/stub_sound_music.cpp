// Temporary stand-ins so everything links while sound, music and the unpacker are written.
#include <cstring>

#include "internal.h"
#include "platform/music.h"
#include "platform/sound.h"

int LoadSoundFromMemory(int, const void*, std::size_t) { return 0; }
void PlaySoundOnce(int) {}
void StartSoundEffect(int, int) {}
void StopSoundEffect(int) {}
int StartModuleMusic(void*, std::size_t) { return 0; }
void PlayModuleFromStart() {}
void PlayModuleFromOrder(int) {}
void SetModuleVolumePercent(int) {}
void StopModulePlayback() {}
void ReleaseModulePlayer() {}
namespace plat {
void MixAudio(std::int16_t* out, int frames) { std::memset(out, 0, sizeof(std::int16_t) * 2 * frames); }
}
