// Sound effects: RIFF WAVE images (PCM, one channel, 16 bits, any rate) loaded under numbers, each
// played by one voice that restarts from the beginning when played again, resampled to the mix rate
// with linear interpolation.
#include <cstring>
#include <map>
#include <vector>

#include "audio.h"
#include "internal.h"
#include "platform/sound.h"

namespace plat {
namespace {

// One loaded effect: its decoded samples, its playback step and its single voice, which restarts
// from point 0 on every Start.
struct Sound {
    std::vector<std::int16_t> points;
    // For example, an image at half the mix rate gives 1 << 31, so each point spans two output
    // frames.
    std::uint64_t step = 0;  // 32.32 fixed point, points per output frame
    // The voice.
    bool playing = false;
    bool looping = false;
    // Read position in 32.32 fixed point: the high half indexes points, the low half is the
    // fraction between that point and the next.
    std::uint64_t position = 0;
};

// A function-local static, so the map is built on first use; loading under a number in use
// replaces that entry.
std::map<int, Sound>& Sounds() {  // guarded by the audio lock
    static std::map<int, Sound> sounds;
    return sounds;
}

std::uint32_t Read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Little-endian, as RIFF stores its fields.
unsigned Read16(const unsigned char* p) { return p[0] | p[1] << 8; }

// Reads a WAV image; false unless it is PCM, mono, 16 bits with a sensible rate and a whole data chunk.
bool ParseWav(const unsigned char* image, std::size_t size, Sound& sound) {
    if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    // `at` never passes size because of the check after each step, so this subtraction cannot
    // wrap.
    while (size - at >= 8) {
        const unsigned char* chunk = image + at;
        const std::uint32_t length = Read32(chunk + 4);
        // Written as a subtraction from the remaining size so that a huge length cannot overflow
        // the comparison.
        if (length > size - at - 8) return false;
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16) return false;
            // The 16-byte minimum keeps these reads, up to offset 14, inside the chunk.
            const unsigned format = Read16(body), channels = Read16(body + 2), bits = Read16(body + 14);
            rate = Read32(body + 4);
            if (format != 1 || channels != 1 || bits != 16 || rate < 1000 || rate > 192000) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk before any fmt chunk is rejected because the rate is not yet known.
            if (!haveFormat) return false;
            // An odd trailing byte is dropped: a length of 7 gives 3 points.
            sound.points.resize(length / 2);
            for (std::size_t i = 0; i < sound.points.size(); ++i)
                sound.points[i] = static_cast<std::int16_t>(Read16(body + 2 * i));
            sound.step = (static_cast<std::uint64_t>(rate) << 32) / kMixRate;
            return true;
        }
        // Odd-length chunks carry one pad byte, so a length of 5 advances 14 bytes.
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
        if (at > size) return false;
    }
    return false;
}

// Holds the backend audio lock for its scope; it cannot be copied, so each lock is released
// exactly once.
struct AudioLock {
    AudioLock() { BackendAudioLock(); }
    ~AudioLock() { BackendAudioUnlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

void Start(int n, bool loop) {
    AudioLock lock;
    auto it = Sounds().find(n);
    // Unknown numbers are ignored, and an empty sound is never started, so the mixer never sees a
    // playing voice with a count of zero.
    if (it == Sounds().end() || it->second.points.empty()) return;
    it->second.playing = true;
    it->second.looping = loop;
    it->second.position = 0;
}

}  // namespace

// Adds every playing voice into an interleaved stereo buffer of 2 * frames floats. Unlike the
// other entry points, it takes no lock itself.
void MixSoundEffects(float* mix, int frames) {
    constexpr float kScale = 1.0f / 32768.0f;
    for (auto& [n, s] : Sounds()) {
        if (!s.playing) continue;
        const std::uint64_t count = s.points.size();
        const std::int16_t* p = s.points.data();
        for (int i = 0; i < frames; ++i) {
            std::uint64_t index = s.position >> 32;
            if (index >= count) {
                if (!s.looping) {
                    s.playing = false;
                    // A voice that plays once stops at the first frame past its end and leaves the
                    // rest of the buffer as it is.
                    break;
                }
                s.position -= count << 32;
                while ((s.position >> 32) >= count) s.position -= count << 32;
                index = s.position >> 32;
            }
            const float a = p[index];
            // The last point blends toward the first when looping, and toward silence otherwise.
            const float b = index + 1 < count ? p[index + 1] : (s.looping ? p[0] : 0.0f);
            const float frac = static_cast<float>(s.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
            // Scales 16-bit samples to the range -1 to just under 1.
            const float v = (a + (b - a) * frac) * kScale;
            mix[2 * i] += v;
            mix[2 * i + 1] += v;
            s.position += s.step;
        }
    }
}

void ClearSounds() {
    AudioLock lock;
    Sounds().clear();
}

}  // namespace plat

// Parsing happens before the lock is taken, so a failed load leaves any sound already under n
// untouched. A successful load replaces it with a voice that is not playing.
int LoadSoundFromMemory(int n, const void* image, std::size_t size) {
    plat::Sound sound;
    if (!plat::ParseWav(static_cast<const unsigned char*>(image), size, sound)) return 0;
    plat::AudioLock lock;
    plat::Sounds()[n] = std::move(sound);
    return 1;
}

void PlaySoundOnce(int n) { plat::Start(n, false); }

// Only 1 loops; any other value plays once.
void StartSoundEffect(int n, int loop) { plat::Start(n, loop == 1); }

void StopSoundEffect(int n) {
    plat::AudioLock lock;
    auto it = plat::Sounds().find(n);
    // The position is kept, but the next Start resets it to 0 anyway.
    if (it != plat::Sounds().end()) it->second.playing = false;
}
