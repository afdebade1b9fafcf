/*
 * Matches sound numbers and music blocks to item names; effects go to the mixer, and music blocks
 * return bytes.
 */
#include "assets/sounds.h"

#include "platform/sound.h"

namespace {

// Sound n's item is kSoundItems[n - 1].
constexpr const char* kSoundItems[] = {
    "soundJump.wav",  "soundWalkerFall.wav", "soundBomb.wav",
    "soundFireBomb.wav", "soundHit.wav",     "soundSpawn.wav",
    "soundWalkerLanded.wav", "soundEat.wav", "soundPowerLoop.wav",
};

// Indexed by the MusicBlock value, so the order must follow the enum: TitleMusic (3) gives
// "titleMusic.jc".
constexpr const char* kMusicItems[] = {
    "roundMusicA.jc", "roundMusicB.jc", "roundMusicC.jc", "titleMusic.jc", "powerMusic.jc", "entryMusic.jc",
};

}  // namespace

void LoadStartUpSounds() {
    // The bound 9 matches the nine entries of kSoundItems.
    for (int n = 1; n <= 9; ++n) {
        const AssetBytes wav = FindAsset(kSoundItems[n - 1]);
        LoadSoundFromMemory(n, wav.data, wav.size);
    }
}

AssetBytes GetMusicBlock(MusicBlock block) {
    return FindAsset(kMusicItems[static_cast<int>(block)]);
}
