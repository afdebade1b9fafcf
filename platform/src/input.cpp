// Keyboard state by DirectInput scan code, release reporting, and the first joystick's three-state axes.
#include <cstring>

#include "internal.h"
#include "platform/input.h"

namespace {
// Indexed by DirectInput scan code; 0x80 means held, 0 means up.
std::uint8_t keys[256];
// Set to 1 by WasKeyReleased when it sees a key held, and cleared when it reports that key's
// release.
std::uint8_t releaseMarks[256];
int joyX = 0, joyY = 0;
unsigned joyButtons = 0;

// Axes run -1000..1000, so the dead zone is ±500 inclusive: 600 gives 1, -500 gives 0 and -501
// gives -1.
int ThreeState(int axis) { return axis < -500 ? -1 : (axis > 500 ? 1 : 0); }
}  // namespace

namespace plat {
void ResetInputState() {
    std::memset(keys, 0, sizeof keys);
    std::memset(releaseMarks, 0, sizeof releaseMarks);
    joyX = joyY = 0;
    joyButtons = 0;
}
}  // namespace plat

int PollKeyboard() {
    std::uint8_t state[256] = {};
    // A failed read leaves keys as the last successful poll left them.
    if (!plat::BackendReadKeyboard(state)) return 0;
    // Any nonzero backend byte becomes 0x80, so IsKeyHeld returns 0x80 or 0.
    for (int i = 0; i < 256; ++i) keys[i] = state[i] ? 0x80 : 0;
    return 1;
}

int IsKeyHeld(int scanCode) {
    if (scanCode < 0 || scanCode > 255) return 0;
    return keys[scanCode] & 0x80;
}

// A release is noticed only if this was called at least once while the key was held and then again
// after it came up; it is reported once.
int WasKeyReleased(int scanCode) {
    if (scanCode < 0 || scanCode > 255) return 0;
    if (keys[scanCode] & 0x80) {
        releaseMarks[scanCode] = 1;
        return 0;
    }
    if (releaseMarks[scanCode]) {
        releaseMarks[scanCode] = 0;
        return 1;
    }
    return 0;
}

int PollJoystick() {
    int x = 0, y = 0;
    unsigned buttons = 0;
    if (!plat::BackendReadJoystick(x, y, buttons)) {
        joyX = joyY = 0;
        joyButtons = 0;  // no button stays stuck down
        return 0;
    }
    joyX = ThreeState(x);
    joyY = ThreeState(y);
    joyButtons = buttons;
    return 1;
}

int GetJoystickX() { return joyX; }
int GetJoystickY() { return joyY; }

int IsJoystickButtonDown(int n) {
    if (n < 1 || n > 32) return 0;
    // Buttons are 1-based: button 1 is bit 0, and a pressed button answers 128.
    return (joyButtons >> (n - 1)) & 1u ? 128 : 0;
}
