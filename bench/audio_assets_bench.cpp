// Start-up sounds and the music switch: the time LoadStartUpSounds takes (reading the nine WAV images
// into the mixer's sounds) and what they hold, and the time to unpack a music block and hand the
// module to the player, for each of the six.
#include <cstdio>
#include <vector>

#include "assets/embedded.h"
#include "assets/sounds.h"
#include "bench_util.h"
#include "platform/headless.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/unpack.h"

int main() {
    headless::Reset();
    InitSoundSystem();
    auto us = bench::TimeCalls(50, [] { LoadStartUpSounds(); });
    bench::Report("load_startup_sounds_median", bench::Median(us) / 1000.0, "ms");

    const char* items[] = {"soundJump.wav", "soundWalkerFall.wav", "soundBomb.wav", "soundFireBomb.wav", "soundHit.wav",
                           "soundSpawn.wav", "soundWalkerLanded.wav", "soundEat.wav", "soundPowerLoop.wav"};
    double bytes = 0;
    for (const char* item : items) bytes += static_cast<double>(FindAsset(item).size - 44);  // 16-bit points
    bench::Report("startup_sound_points", bytes / 1024.0, "KiB");

    const struct { MusicBlock block; const char* name; } blocks[] = {
        {MusicBlock::RoundMusicA, "roundMusicA"}, {MusicBlock::RoundMusicB, "roundMusicB"},
        {MusicBlock::RoundMusicC, "roundMusicC"}, {MusicBlock::TitleMusic, "titleMusic"},
        {MusicBlock::PowerMusic, "powerMusic"},   {MusicBlock::EntryMusic, "entryMusic"},
    };
    std::vector<unsigned char> musicBuffer(100000);
    for (const auto& b : blocks) {
        const AssetBytes block = GetMusicBlock(b.block);
        auto t = bench::TimeCalls(50, [&] {
            ReleaseModulePlayer();
            const int n = UnpackBlock(block.data, block.size, musicBuffer.data(), musicBuffer.size());
            StartModuleMusic(musicBuffer.data(), static_cast<std::size_t>(n));
        });
        char name[96];
        std::snprintf(name, sizeof name, "music_switch_%s", b.name);
        bench::Report(name, bench::Median(t) / 1000.0, "ms");
    }
    ReleaseModulePlayer();
    return 0;
}
