#pragma once
// Control of the headless backend, for tests and benchmarks: a virtual clock, a fixed random seed,
// scripted keys and joystick by frame, the back buffer after each frame, and the end of a run.
//
// Frame numbers count PresentFrame calls: the pass that runs after N flips is pass N, and its
// PollKeyboard / PollJoystick see the input scripted for frame N.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headless {

// Thrown by ExitProcess in the headless backend, so a run ends through the normal exit path and
// the test regains control. RunProgram catches it.
struct ProgramExit {
    int code;
};

// Back to a fresh process: no sprites, quads, fonts, sounds, files open, clock at the start time,
// no script, frame 0, seed fixed.
void Reset();

void SetMsPerFrame(int ms);            // the virtual clock advances this much per PresentFrame (default 10)
void SetClock(std::uint32_t ms);       // current virtual time
void AdvanceClock(std::uint32_t ms);   // PauseMilliseconds advances the clock too
void SetRandomSeed(std::uint32_t seed);
void SetTimestamp(std::int64_t secondsSince1970);  // the local date and time; advances with the clock

// Key `scanCode` is down from frame `from` up to, not including, frame `to`.
void ScriptKey(int scanCode, int from, int to);
// Joystick state from frame `from` up to, not including, `to` (axes -1000..1000, buttons bit 0 = button 1).
void ScriptJoystick(int from, int to, int x, int y, unsigned buttons);
void SetJoystickAttached(bool attached);
void ClearScript();

// Device availability for the start-up checks.
void SetDisplayAvailable(bool available);
void SetQuadRendererAvailable(bool available);
void SetSoundAvailable(bool available);
struct DisplayMode { int width, height, depth, refresh; };
void SetDisplayModes(const std::vector<DisplayMode>& modes, bool listable = true);

// After frame `n` has been presented, the run ends through ExitProcess(0) (0 = never).
void EndAfterFrame(int n);
// Called after every PresentFrame with the frame number just presented.
void SetFrameHook(std::function<void(int frame)> hook);

int FrameCount();
const std::uint16_t* LastPresentedFrame();  // the back buffer as last presented (800 x 600 RGB565)
bool WritePresentedFramePng(const std::string& path);  // a look at the last frame, for review pictures

struct MessageBoxRecord { std::string title, text; int flags; };
const std::vector<MessageBoxRecord>& MessageBoxes();

// Runs entry (normally the game's ProgramStart) and returns the exit code it ended with.
int RunProgram(const std::function<void()>& entry);

// Audio: renders `frames` stereo frames of what the mixer would play now (44.1 kHz, interleaved).
std::vector<std::int16_t> RenderAudio(int frames);

}  // namespace headless
