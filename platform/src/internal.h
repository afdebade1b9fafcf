#pragma once
// Shared insides of the platform layer: the back buffer, the sprite store and the backend hooks.
// Only platform code (and white-box tests) include this.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace plat {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The back buffer, RGB565, row-major, kScreenWidth x kScreenHeight.
std::uint16_t* BackBuffer();

inline std::uint16_t Rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
}
// Widening by shifts alone: the low bits stay 0 (white is 248, 252, 248).
inline std::uint8_t Red565(std::uint16_t p) { return static_cast<std::uint8_t>((p >> 11) << 3); }
inline std::uint8_t Green565(std::uint16_t p) { return static_cast<std::uint8_t>(((p >> 5) & 0x3F) << 2); }
inline std::uint8_t Blue565(std::uint16_t p) { return static_cast<std::uint8_t>((p & 0x1F) << 3); }

struct Sprite {
    int width = 0;
    int height = 0;
    int mode = 0;
    std::vector<std::uint16_t> pixels;  // RGB565, row-major
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;  // always inside the picture
    std::uint16_t key = 0;  // key colour in RGB565 (black by default)
    // A number no other state of any sprite ever had: every change of the pixels or the key takes a
    // new one, so what was made from a sprite knows at a glance whether it is still up to date.
    std::uint64_t changes = 0;
};

// The largest picture accepted, per side and in pixels (a guard against absurd headers).
constexpr int kMaxSpriteSide = 8192;
constexpr std::size_t kMaxSpritePixels = std::size_t{16} << 20;
bool SpriteSizeAllowed(int width, int height);

Sprite* FindSprite(int n);                            // nullptr when it does not exist
// Replaces sprite n: black, whole clip and a new change number, so the caller may fill it in.
Sprite& MakeSprite(int n, int width, int height, int mode);
// Every later write to a sprite's pixels or key ends with this.
void SpriteChanged(Sprite& s);
void RemoveSprite(int n);
void ClearSprites();

// A decoded picture, already in RGB565.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;
};
// Which decoder a picture's first bytes call for.
inline bool LooksLikePng(const unsigned char* p, std::size_t size) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(p, sig, 8) == 0;
}
inline bool LooksLikeJpeg(const unsigned char* p, std::size_t size) {
    return size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}
inline bool LooksLikeBmp(const unsigned char* p, std::size_t size) { return size >= 2 && p[0] == 'B' && p[1] == 'M'; }
// Decoders of untrusted bytes: false (and `out` unspecified) for anything they cannot read.
bool DecodePng(const void* data, std::size_t size, Image& out);
bool DecodeJpeg(const void* data, std::size_t size, Image& out);
bool DecodeBmp(const void* data, std::size_t size, Image& out);
// Writes an RGB565 picture as an 8-bit RGB PNG (IHDR, IDAT, IEND only; filter None; level 9).
// On failure no file is left behind.
bool WritePngRgb565(const std::string& path, const std::uint16_t* pixels, int width, int height);

// Pictures decoded ahead (DecodePicturesAhead): a load takes its picture when one is there for the same
// bytes (waiting for it), with whether it decoded; forgetting stops the worker and drops what is left.
bool TakePictureDecodedAhead(const void* data, std::size_t size, Image& out, bool& decoded);
void ForgetPicturesDecodedAhead();
int PicturesDecodedAheadLeft();

// The codec list: empty after PlatformStart; the Register* calls add to it.
void ResetCodecs();
bool PngDecoderRegistered();
bool JpegDecoderRegistered();
bool PngEncoderRegistered();

// False while the window is inactive: nothing is drawn then.
bool DrawingEnabled();

// The routine SetCloseRequestHandler installed (nullptr when none).
void (*CloseRequestHandler())();

// Texts are Windows Western European bytes; SDL wants UTF-8.
std::string Cp1252ToUtf8(const std::string& text);

// Common state the backends reset.
void ResetInputState();   // keys up, no release marks, joystick centred
void CloseAllFiles();
// Tests stand in for the file system's permission checks with this: every open of a numbered file
// asks it first, and a nonzero answer fails that open with that error number. Empty: no refusals.
// A file made without a name is asked for with its folder's path and O_TMPFILE in the flags.
using FileOpenRefusal = std::function<int(const std::string& path, int openFlags)>;
void SetFileOpenRefusal(FileOpenRefusal refuse);
// The same for giving a name to a file made without one: asked before each way of linking it, with
// "/proc/self/fd/N" for the link through /proc and an empty path for the link from the descriptor.
using FileLinkRefusal = std::function<int(const std::string& from)>;
void SetFileLinkRefusal(FileLinkRefusal refuse);
void SeedRandom(std::uint32_t seed);  // marks the generator as seeded
void UnseedRandom();                  // the next RandomUpTo seeds from GetTickCount

// Display modes as the backend lists them.
struct DisplayModeInfo {
    int width, height, depth, refresh;
};
bool BackendListDisplayModes(std::vector<DisplayModeInfo>& modes);
void ResetDisplayModeCursor();

// Backend hooks (implemented once by each backend).
void BackendPresent(const std::uint16_t* pixels);  // shows a finished frame
void BackendAudioLock();    // guards the mixer state against the audio thread
void BackendAudioUnlock();
void BackendStart();
void BackendEnd();
// Reads every key into state (nonzero = down), indexed by DirectInput scan code. False on failure.
bool BackendReadKeyboard(std::uint8_t state[256]);
// Reads the first joystick: axes -1000..1000, bit n-1 of buttons = button n. False on failure.
bool BackendReadJoystick(int& x, int& y, unsigned& buttons);

// Called by the audio side: fills `frames` stereo 16-bit frames at 44.1 kHz with the mix of the
// sound effects and the module player.
void MixAudio(std::int16_t* out, int frames);

}  // namespace plat
