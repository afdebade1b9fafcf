// Temporary stand-ins for the headless test controls.
#include "platform/headless.h"

namespace headless {
// None of the controls here records anything, so a run linked with them gets no script, no clock
// control and no captured frames.
void Reset() {}
void SetMsPerFrame(int) {}
void SetClock(std::uint32_t) {}
void AdvanceClock(std::uint32_t) {}
void SetRandomSeed(std::uint32_t) {}
void SetTimestamp(std::int64_t) {}
void ScriptKey(int, int, int) {}
void ScriptJoystick(int, int, int, int, unsigned) {}
void SetJoystickAttached(bool) {}
void ClearScript() {}
void SetDisplayAvailable(bool) {}
void SetQuadRendererAvailable(bool) {}
void SetSoundAvailable(bool) {}
void SetDisplayModes(const std::vector<DisplayMode>&, bool) {}
void EndAfterFrame(int) {}
void SetFrameHook(std::function<void(int)>) {}
int FrameCount() { return 0; }
// No frame is kept, so callers that read pixels from this get no buffer.
const std::uint16_t* LastPresentedFrame() { return nullptr; }
bool WritePresentedFramePng(const std::string&) { return false; }
const std::vector<MessageBoxRecord>& MessageBoxes() { static std::vector<MessageBoxRecord> v; return v; }
// Exits through ProgramExit still give their code, as in the headless backend.
int RunProgram(const std::function<void()>& entry) { try { entry(); } catch (const ProgramExit& e) { return e.code; } return 0; }
// Always silence, two samples per requested frame.
std::vector<std::int16_t> RenderAudio(int frames) { return std::vector<std::int16_t>(2 * frames, 0); }
}  // namespace headless
