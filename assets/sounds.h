#pragma once
// The sound effects and the packed music blocks carried inside the program.
#include "assets/embedded.h"
#include "assets/sound_numbers.h"

// Loads sounds 1 to 9 from their embedded WAV images, in ascending order; results are not tested.
void LoadStartUpSounds();

// The packed music blocks ("JC" blocks holding one MXM module each).
enum class MusicBlock { RoundMusicA, RoundMusicB, RoundMusicC, TitleMusic, PowerMusic, EntryMusic };

// The embedded block's bytes (data nullptr when missing). Unpack with UnpackBlock into musicBuffer.
AssetBytes GetMusicBlock(MusicBlock block);
