// Loudness of the music and the sounds as the game plays them, through the module player and the
// mixer: each module from where the game starts it and at the game's volume for it, each sound alone,
// and the mix of a busy round (its music with bursts of effects) and of a power period, as RMS and
// peak in dBFS, with the samples the limiter touched.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/sounds.h"
#include "bench_util.h"
#include "platform/headless.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/unpack.h"

namespace {

constexpr int kRate = 44100;
constexpr int kCallback = 1024;  // frames, about what the audio device asks for at a time

struct Module {
    const char* name;
    MusicBlock block;
    int order;    // where the game starts it (after PlayModuleFromStart)
    int percent;  // the volume the game sets
};

const Module kModules[] = {
    {"roundMusicA", MusicBlock::RoundMusicA, 5, 100}, {"roundMusicB", MusicBlock::RoundMusicB, 0, 75},
    {"roundMusicC", MusicBlock::RoundMusicC, 0, 100}, {"titleMusic", MusicBlock::TitleMusic, 0, 100},
    {"powerMusic", MusicBlock::PowerMusic, 1, 100},   {"entryMusic", MusicBlock::EntryMusic, 1, 100},
};

struct Levels {
    double sum = 0;  // of squares, full scale 1
    long count = 0;
    int peak = 0;
    long pastKnee = 0;  // samples the limiter bent (past 3/4 of full scale)
    long nearFull = 0;  // samples within 0.3 dB of full scale
    void Add(const std::vector<std::int16_t>& pcm) {
        for (std::int16_t v : pcm) {
            const int a = std::abs(int(v));
            sum += double(v) * v / (32768.0 * 32768.0);
            peak = std::max(peak, a);
            pastKnee += a > 24575;
            nearFull += a >= 31665;
        }
        count += static_cast<long>(pcm.size());
    }
    double RmsDb() const { return 10 * std::log10(sum / std::max(count, 1L) + 1e-20); }
    double PeakDb() const { return 20 * std::log10(std::max(peak, 1) / 32768.0); }
};

std::vector<unsigned char> musicBuffer(100000);

bool Start(const Module& m) {
    ReleaseModulePlayer();
    const AssetBytes block = GetMusicBlock(m.block);
    const int n = UnpackBlock(block.data, block.size, musicBuffer.data(), musicBuffer.size());
    if (n <= 0 || !StartModuleMusic(musicBuffer.data(), static_cast<std::size_t>(n))) return false;
    PlayModuleFromStart();
    if (m.order != 0) PlayModuleFromOrder(m.order);
    if (m.percent != 100) SetModuleVolumePercent(m.percent);
    return true;
}

// What a busy stretch of a round sets off, in seconds from its start, with the power ball's loop
// under it all: a jump each second, bombs taken in runs, fire bombs, a walker released, one falling and
// one landing, and at the end a knock-down.
struct Event {
    double at;
    int sound;
    bool loop;
};
const Event kRoundBurst[] = {
    {0.00, kSoundPowerLoop, true},   {0.00, kSoundJump, false},  {0.45, kSoundBomb, false},
    {0.70, kSoundBomb, false},       {0.95, kSoundBomb, false},  {1.00, kSoundJump, false},
    {1.20, kSoundSpawn, false},      {1.50, kSoundFireBomb, false}, {2.00, kSoundJump, false},
    {2.20, kSoundWalkerFall, false}, {2.45, kSoundBomb, false},  {2.70, kSoundBomb, false},
    {3.00, kSoundJump, false},       {3.20, kSoundWalkerLanded, false}, {3.50, kSoundFireBomb, false},
    {3.80, kSoundHit, false},
};
constexpr double kRoundLoopStops = 4.0;  // the ball is caught or the round restarts
// The power period: the instant award, enemies eaten, jumps and bombs.
const Event kPowerBurst[] = {
    {0.00, kSoundFireBomb, false}, {0.30, kSoundJump, false}, {0.50, kSoundEat, false},
    {0.70, kSoundBomb, false},     {0.90, kSoundEat, false},  {1.20, kSoundJump, false},
    {1.30, kSoundBomb, false},     {1.60, kSoundEat, false},  {1.90, kSoundFireBomb, false},
};

// `seconds` of the module, with the burst set off again every `every` seconds.
template <std::size_t N>
Levels RenderMix(const Module& m, const Event (&burst)[N], double seconds, double every) {
    Levels levels;
    if (!Start(m)) return levels;
    const double step = double(kCallback) / kRate;
    for (double t = 0; t < seconds; t += step) {
        const double from = std::fmod(t, every);
        for (const Event& e : burst)
            if (e.at >= from && e.at < from + step) {
                if (e.loop) StartSoundEffect(e.sound, 1);
                else PlaySoundOnce(e.sound);
            }
        if (kRoundLoopStops >= from && kRoundLoopStops < from + step) StopSoundEffect(kSoundPowerLoop);
        levels.Add(headless::RenderAudio(kCallback));
    }
    for (int n = 1; n <= 9; ++n) StopSoundEffect(n);
    ReleaseModulePlayer();
    return levels;
}

void Report(const std::string& name, const char* what, double value, const char* unit) {
    bench::Report((name + "_" + what).c_str(), value, unit);
}

}  // namespace

int main() {
    headless::Reset();
    InitSoundSystem();
    LoadStartUpSounds();

    std::puts("# each module's first 60 s from where the game starts it, at the game's volume for it");
    double quietest = 1e9, loudest = -1e9;
    for (const Module& m : kModules) {
        Levels levels;
        if (!Start(m)) {
            std::printf("# %s: module refused\n", m.name);
            continue;
        }
        for (int done = 0; done < 60 * kRate; done += kCallback) levels.Add(headless::RenderAudio(kCallback));
        ReleaseModulePlayer();
        Report(m.name, "rms", levels.RmsDb(), "dBFS");
        Report(m.name, "peak", levels.PeakDb(), "dBFS");
        quietest = std::min(quietest, levels.RmsDb());
        loudest = std::max(loudest, levels.RmsDb());
    }
    bench::Report("music_rms_spread", loudest - quietest, "dB");

    std::puts("# each sound alone: the RMS of its loudest 0.2 s, and its peak");
    const struct { int n; const char* name; int frames; } sounds[] = {
        {kSoundJump, "soundJump", 22226},        {kSoundWalkerFall, "soundWalkerFall", 46646},
        {kSoundBomb, "soundBomb", 30830},        {kSoundFireBomb, "soundFireBomb", 14232},
        {kSoundHit, "soundHit", 22226},          {kSoundSpawn, "soundSpawn", 53368},
        {kSoundWalkerLanded, "soundWalkerLanded", 38112}, {kSoundEat, "soundEat", 31762},
        {kSoundPowerLoop, "soundPowerLoop", 241336},
    };
    for (const auto& s : sounds) {
        PlaySoundOnce(s.n);
        const auto pcm = headless::RenderAudio(s.frames);
        StopSoundEffect(s.n);
        const std::size_t window = 2 * kRate / 5;
        double sum = 0, most = 0;
        for (std::size_t i = 0; i < pcm.size(); ++i) {
            sum += double(pcm[i]) * pcm[i];
            if (i >= window) sum -= double(pcm[i - window]) * pcm[i - window];
            most = std::max(most, sum);
        }
        Levels all;
        all.Add(pcm);
        Report(s.name, "rms_loudest_0.2s", 10 * std::log10(most / window / (32768.0 * 32768.0) + 1e-20), "dBFS");
        Report(s.name, "peak", all.PeakDb(), "dBFS");
    }

    std::puts("# mixes: each round module's first 60 s with the round's burst every 5 s; 20 s of a power period");
    for (const Module& m : kModules) {
        const std::string name = m.name;
        const bool round = name.rfind("round", 0) == 0;
        if (!round && name != "powerMusic") continue;
        const Levels mix = round ? RenderMix(m, kRoundBurst, 60, 5) : RenderMix(m, kPowerBurst, 20, 2.5);
        Report("mix_" + name, "rms", mix.RmsDb(), "dBFS");
        Report("mix_" + name, "peak", mix.PeakDb(), "dBFS");
        Report("mix_" + name, "samples_past_limiter_knee", static_cast<double>(mix.pastKnee), "samples");
        Report("mix_" + name, "samples_within_0.3dB_of_full_scale", static_cast<double>(mix.nearFull), "samples");
    }
    return 0;
}
