// The headless backend: no window and no audio device. A virtual clock advances by a fixed step at
// every PresentFrame, input comes from a script by frame number, and ExitProcess returns control to
// the test through an exception.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>

#include "audio.h"
#include "draw_internal.h"
#include "internal.h"
#include "platform/display.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {

// StartFrameClocks reads this value at program start and places the last closed second at 999000
// and the last animation tick at 999989, so the first title pass closes a second and the first
// round pass ticks.
constexpr std::uint32_t kStartClock = 1000000;             // ms since boot at the start of a run
// In seconds; State keeps it in milliseconds (10^12), which is why its field is 64-bit.
constexpr std::int64_t kStartTimestamp = 1000000000;        // a fixed local date and time
// Reset seeds the random source with this, so every run after Reset draws the same numbers.
constexpr std::uint32_t kFixedSeed = 20021;

// Frames are counted by PresentFrame; the key is down in frames from, from+1, ..., to-1, and codes
// outside 0..255 are skipped.
struct KeyScript {
    int code, from, to;
};
struct JoystickScript {
    int from, to, x, y;
    unsigned buttons;
};

// All backend state sits in one value, so Reset can return to program start by assigning a fresh
// State.
struct State {
    // With 10 ms per frame and no pauses, StepFrameClock closes a second on every 100th pass and
    // counts 99 passes in it.
    int msPerFrame = 10;
    // Unsigned like timeGetTime, so it wraps past 2^32 ms the same way.
    std::uint32_t clock = kStartClock;
    // The local date and time in ms at the clock reading timestampClock; it advances with the clock.
    std::int64_t timestampMs = kStartTimestamp * 1000;
    std::uint32_t timestampClock = kStartClock;
    std::vector<KeyScript> keys;
    std::vector<JoystickScript> joystick;
    bool joystickAttached = false;
    bool displayAvailable = true;
    bool quadAvailable = true;
    bool soundAvailable = true;
    // Set by InitSoundSystem, cleared by BackendEnd.
    bool soundOpen = false;
    std::vector<headless::DisplayMode> modes;
    bool modesListable = true;
    int endAfter = 0;
    std::function<void(int)> frameHook;
    int frames = 0;
    // BackendPresent copies exactly this many pixels, so the buffer it is given must cover the
    // whole screen.
    std::vector<std::uint16_t> lastFrame = std::vector<std::uint16_t>(plat::kScreenWidth * plat::kScreenHeight, 0);
    std::vector<headless::MessageBoxRecord> boxes;
};

State& S() {
    static State state;
    return state;
}

// Recursive like SDL's audio device lock, which the mixer callback runs under.
std::recursive_mutex& AudioMutex() {
    static std::recursive_mutex m;
    return m;
}

}  // namespace

// ---- Platform operations that differ per backend ----

int InitDisplaySystem() { return S().displayAvailable ? 1 : 0; }
int InitQuadRenderer() { return S().quadAvailable ? 1 : 0; }
void SetDisplayRefreshRate(int) {}
// Follows the same flag as InitDisplaySystem, so one setting makes both succeed or both fail.
int OpenFullScreenDisplay(int, int, int, const std::string&) { return S().displayAvailable ? 1 : 0; }

int InitKeyboardInput() { return 1; }
int InitMouseInput() { return 1; }
int InitJoystickInput() { return S().joystickAttached ? 1 : 0; }

int InitSoundSystem() {
    S().soundOpen = S().soundAvailable;
    return S().soundAvailable ? 1 : 0;
}

// Never returns: the throw unwinds to RunProgram, which turns it into the exit code.
void ExitProcess(int code) { throw headless::ProgramExit{code}; }

std::uint32_t timeGetTime() { return S().clock; }
std::uint32_t GetTickCount() { return S().clock; }

// The clock difference is taken in unsigned 32-bit arithmetic, so a wrap of the clock still adds a
// small positive step; e.g. timestampClock 1000000 and clock 1000010 add 10 ms.
static std::int64_t CurrentTimestampMs() { return S().timestampMs + (S().clock - S().timestampClock); }

std::int64_t GetCurrentTimestamp() {
    const std::int64_t ms = CurrentTimestampMs();
    // Rounds towards negative infinity: 1500 ms gives 1 s, -1500 ms gives -2 s.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Zero and negative pauses leave the clock where it is.
void PauseMilliseconds(int ms) {
    if (ms > 0) S().clock += static_cast<std::uint32_t>(ms);
}

void ShowMessageBox(const std::string& title, const std::string& text, int flags) {
    S().boxes.push_back({title, text, flags});
    std::cerr << title << ": " << text << '\n';
}

namespace plat {

bool DrawingEnabled() { return true; }

// The frame is stored and counted, then the clock moves, then the hook sees the new count, and
// only then can the run end, so the hook and LastPresentedFrame both see the final frame.
void BackendPresent(const std::uint16_t* pixels) {
    State& s = S();
    std::memcpy(s.lastFrame.data(), pixels, sizeof(std::uint16_t) * s.lastFrame.size());
    ++s.frames;
    s.clock += static_cast<std::uint32_t>(s.msPerFrame);
    if (s.frameHook) s.frameHook(s.frames);
    if (s.endAfter > 0 && s.frames >= s.endAfter) ExitProcess(0);
}

void BackendAudioLock() { AudioMutex().lock(); }
void BackendAudioUnlock() { AudioMutex().unlock(); }
void BackendStart() {}
void BackendEnd() { S().soundOpen = false; }

// Entries only set bytes to 1; keys that are not scripted for this frame keep whatever the
// caller's buffer held.
bool BackendReadKeyboard(std::uint8_t state[256]) {
    for (const KeyScript& k : S().keys) {
        if (k.code >= 0 && k.code < 256 && S().frames >= k.from && S().frames < k.to) state[k.code] = 1;
    }
    return true;
}

bool BackendReadJoystick(int& x, int& y, unsigned& buttons) {
    // Without a joystick the outputs are left untouched.
    if (!S().joystickAttached) return false;
    x = y = 0;
    buttons = 0;
    for (const JoystickScript& j : S().joystick) {  // the last matching entry wins
        if (S().frames >= j.from && S().frames < j.to) {
            x = j.x;
            y = j.y;
            buttons = j.buttons;
        }
    }
    return true;
}

// Appends to the caller's list without clearing it.
bool BackendListDisplayModes(std::vector<DisplayModeInfo>& modes) {
    if (!S().modesListable) return false;
    for (const auto& m : S().modes) modes.push_back({m.width, m.height, m.depth, m.refresh});
    return true;
}

}  // namespace plat

// ---- Test control ----

namespace headless {

// Also clears the back buffer to 0 and removes the close-request handler.
void Reset() {
    ReleaseModulePlayer();
    S() = State{};
    plat::ClearSounds();
    plat::ResetQuads();
    plat::ResetDrawing();
    plat::ResetFonts();
    plat::ClearSprites();
    plat::CloseAllFiles();
    plat::ResetCodecs();
    plat::ResetInputState();
    plat::ResetDisplayModeCursor();
    plat::SeedRandom(kFixedSeed);
    SetCloseRequestHandler(nullptr);
    std::memset(plat::BackBuffer(), 0, sizeof(std::uint16_t) * plat::kScreenWidth * plat::kScreenHeight);
}

void SetMsPerFrame(int ms) { S().msPerFrame = ms; }
// The current date and time are read before the clock changes, so a jump of the clock does not
// move the date.
void SetClock(std::uint32_t ms) {
    // The date and time run on from where they were.
    S().timestampMs = CurrentTimestampMs();
    S().timestampClock = ms;
    S().clock = ms;
}
// The date base is left alone, so the date and time move forward by the same amount.
void AdvanceClock(std::uint32_t ms) { S().clock += ms; }
void SetRandomSeed(std::uint32_t seed) { plat::SeedRandom(seed); }
// Anchored to the clock as it reads now.
void SetTimestamp(std::int64_t secondsSince1970) {
    S().timestampMs = secondsSince1970 * 1000;
    S().timestampClock = S().clock;
}

void ScriptKey(int scanCode, int from, int to) { S().keys.push_back({scanCode, from, to}); }
void ScriptJoystick(int from, int to, int x, int y, unsigned buttons) {
    S().joystick.push_back({from, to, x, y, buttons});
}
void SetJoystickAttached(bool attached) { S().joystickAttached = attached; }
// Leaves whether a joystick is attached as it was.
void ClearScript() {
    S().keys.clear();
    S().joystick.clear();
}

void SetDisplayAvailable(bool available) { S().displayAvailable = available; }
void SetQuadRendererAvailable(bool available) { S().quadAvailable = available; }
void SetSoundAvailable(bool available) { S().soundAvailable = available; }
void SetDisplayModes(const std::vector<DisplayMode>& modes, bool listable) {
    S().modes = modes;
    S().modesListable = listable;
}

void EndAfterFrame(int n) { S().endAfter = n; }
void SetFrameHook(std::function<void(int frame)> hook) { S().frameHook = std::move(hook); }

int FrameCount() { return S().frames; }
const std::uint16_t* LastPresentedFrame() { return S().lastFrame.data(); }
bool WritePresentedFramePng(const std::string& path) {
    return plat::WritePngRgb565(path, S().lastFrame.data(), plat::kScreenWidth, plat::kScreenHeight);
}

const std::vector<MessageBoxRecord>& MessageBoxes() { return S().boxes; }

// Returns 0 when entry returns normally; exceptions other than ProgramExit pass through.
int RunProgram(const std::function<void()>& entry) {
    try {
        entry();
    } catch (const ProgramExit& e) {
        return e.code;
    }
    return 0;
}

// Two samples per frame; a count of zero or less gives an empty result without calling the mixer,
// and the mixer runs under the same lock as the audio callback.
std::vector<std::int16_t> RenderAudio(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames > 0 ? frames : 0) * 2, 0);
    if (frames > 0) {
        std::lock_guard<std::recursive_mutex> lock(AudioMutex());
        plat::MixAudio(out.data(), frames);
    }
    return out;
}

}  // namespace headless
