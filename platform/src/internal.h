#pragma once
// Shared insides of the platform layer: the back buffer, the sprite store and the backend hooks.
// Only platform code (and white-box tests) include this.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The back buffer, RGB565, row-major, kScreenWidth x kScreenHeight.
std::uint16_t* BackBuffer();

inline std::uint16_t Rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
}

struct Sprite {
    int width = 0;
    int height = 0;
    int mode = 0;
    std::vector<std::uint16_t> pixels;  // RGB565, row-major
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;  // always inside the picture
    std::uint16_t key = 0;  // key colour in RGB565 (black by default)
};

Sprite* FindSprite(int n);                            // nullptr when it does not exist
Sprite& MakeSprite(int n, int width, int height, int mode);  // replaces sprite n; black, whole clip
void RemoveSprite(int n);
void ClearSprites();

// False while the window is inactive: nothing is drawn then.
bool DrawingEnabled();

// Backend hooks (implemented once by each backend).
void BackendPresent(const std::uint16_t* pixels);  // shows a finished frame
void BackendAudioLock();    // guards the mixer state against the audio thread
void BackendAudioUnlock();

// Called by the audio side: fills `frames` stereo 16-bit frames at 44.1 kHz with the mix of the
// sound effects and the module player.
void MixAudio(std::int16_t* out, int frames);

}  // namespace plat
