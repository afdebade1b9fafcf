// Keyboard and joystick through the headless script.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/headless.h"
#include "platform/input.h"

namespace {

TEST(Input, KeysFollowTheScriptByFrame) {
    headless::Reset();
    headless::ScriptKey(scan::Space, 1, 3);
    PollKeyboard();
    EXPECT_EQ(IsKeyHeld(scan::Space), 0);
    PresentFrame();
    EXPECT_EQ(IsKeyHeld(scan::Space), 0);  // not polled yet
    PollKeyboard();
    EXPECT_EQ(IsKeyHeld(scan::Space), 128);
    EXPECT_EQ(IsKeyHeld(scan::Return), 0);
    PresentFrame();
    PresentFrame();
    PollKeyboard();
    EXPECT_EQ(IsKeyHeld(scan::Space), 0);
    EXPECT_EQ(IsKeyHeld(-1), 0);
    EXPECT_EQ(IsKeyHeld(256), 0);
}

TEST(Input, WasKeyReleasedReportsOnceToTheFirstCallerWhoSawTheKeyDown) {
    headless::Reset();
    headless::ScriptKey(scan::F12, 1, 2);
    headless::ScriptKey(scan::Escape, 1, 2);
    // Frame 1: both keys down; only F12 is looked at.
    PresentFrame();
    PollKeyboard();
    EXPECT_EQ(WasKeyReleased(scan::F12), 0);
    EXPECT_EQ(WasKeyReleased(scan::F12), 0);
    // Frame 2: both up.
    PresentFrame();
    PollKeyboard();
    EXPECT_EQ(WasKeyReleased(scan::F12), 1);
    EXPECT_EQ(WasKeyReleased(scan::F12), 0);
    EXPECT_EQ(WasKeyReleased(scan::Escape), 0);  // nobody saw Esc down
    PollKeyboard();
    EXPECT_EQ(WasKeyReleased(scan::F12), 0);

    // A release waits for the first caller, however many passes later.
    headless::ScriptKey(scan::Return, 3, 4);
    PresentFrame();
    PollKeyboard();
    EXPECT_EQ(WasKeyReleased(scan::Return), 0);
    for (int i = 0; i < 5; ++i) {
        PresentFrame();
        PollKeyboard();
    }
    EXPECT_EQ(WasKeyReleased(scan::Return), 1);
}

TEST(Input, JoystickAxesAreThreeState) {
    headless::Reset();
    EXPECT_EQ(PollJoystick(), 0);  // none attached
    headless::SetJoystickAttached(true);
    const struct {
        int x, y, wantX, wantY;
    } cases[] = {{-1000, 1000, -1, 1}, {-501, 501, -1, 1}, {-500, 500, 0, 0}, {0, 0, 0, 0}, {700, -700, 1, -1}};
    for (const auto& c : cases) {
        headless::ClearScript();
        headless::ScriptJoystick(0, 100, c.x, c.y, 1);
        EXPECT_EQ(PollJoystick(), 1);
        EXPECT_EQ(GetJoystickX(), c.wantX) << c.x;
        EXPECT_EQ(GetJoystickY(), c.wantY) << c.y;
        EXPECT_EQ(IsJoystickButtonDown(1), 128);
        EXPECT_EQ(IsJoystickButtonDown(2), 0);
    }
    headless::SetJoystickAttached(false);  // a failed read centres both axes
    EXPECT_EQ(PollJoystick(), 0);
    EXPECT_EQ(GetJoystickX(), 0);
    EXPECT_EQ(GetJoystickY(), 0);
}

}  // namespace
