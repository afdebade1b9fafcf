// The mixer: the module player and the sound effects summed in float, then brought to 16 bits through
// a soft limiter, so loud moments bend instead of clipping hard.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio.h"
#include "internal.h"

namespace plat {
namespace {

constexpr float kKnee = 0.75f;  // below this the mix passes unchanged

float Limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -y : y;
}

}  // namespace

void MixAudio(std::int16_t* out, int frames) {
    if (frames <= 0) return;
    static std::vector<float> mix;  // only touched under the audio lock
    constexpr int kChunk = 1024;
    if (mix.size() < 2 * kChunk) mix.assign(2 * kChunk, 0.0f);
    for (int done = 0; done < frames;) {
        const int n = frames - done < kChunk ? frames - done : kChunk;
        std::fill(mix.begin(), mix.begin() + 2 * n, 0.0f);
        MixModule(mix.data(), n);
        MixSoundEffects(mix.data(), n);
        for (int i = 0; i < 2 * n; ++i)
            out[2 * done + i] = static_cast<std::int16_t>(std::lrint(Limit(mix[i]) * 32767.0f));
        done += n;
    }
}

}  // namespace plat
