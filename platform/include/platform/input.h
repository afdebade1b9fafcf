#pragma once
// Keyboard by DirectInput scan code, and the first joystick.

namespace scan {
constexpr int Escape = 0x01, Key1 = 0x02, Key2 = 0x03, Key3 = 0x04, Key4 = 0x05, Key5 = 0x06, Key6 = 0x07,
              Key7 = 0x08, Key8 = 0x09, Key9 = 0x0A, Key0 = 0x0B, Minus = 0x0C, Equals = 0x0D, Backspace = 0x0E,
              Tab = 0x0F, Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17, O = 0x18,
              P = 0x19, LeftBracket = 0x1A, RightBracket = 0x1B, Return = 0x1C, LeftControl = 0x1D, A = 0x1E,
              S = 0x1F, D = 0x20, F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26, Semicolon = 0x27,
              Apostrophe = 0x28, Grave = 0x29, LeftShift = 0x2A, Backslash = 0x2B, Z = 0x2C, X = 0x2D, C = 0x2E,
              V = 0x2F, B = 0x30, N = 0x31, M = 0x32, Comma = 0x33, Period = 0x34, Slash = 0x35, RightShift = 0x36,
              KeypadMultiply = 0x37, LeftAlt = 0x38, Space = 0x39, CapsLock = 0x3A, F1 = 0x3B, F2 = 0x3C,
              F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44,
              NumLock = 0x45, ScrollLock = 0x46, Keypad7 = 0x47, Keypad8 = 0x48, Keypad9 = 0x49,
              KeypadMinus = 0x4A, Keypad4 = 0x4B, Keypad5 = 0x4C, Keypad6 = 0x4D, KeypadPlus = 0x4E,
              Keypad1 = 0x4F, Keypad2 = 0x50, Keypad3 = 0x51, Keypad0 = 0x52, KeypadPeriod = 0x53,
              Oem102 = 0x56, F11 = 0x57, F12 = 0x58, KeypadEnter = 0x9C, RightControl = 0x9D,
              KeypadDivide = 0xB5, RightAlt = 0xB8, Home = 0xC7, Up = 0xC8, PageUp = 0xC9, Left = 0xCB,
              Right = 0xCD, End = 0xCF, Down = 0xD0, PageDown = 0xD1, Insert = 0xD2, Delete = 0xD3;
}

int InitKeyboardInput();
int InitMouseInput();
int InitJoystickInput();  // 1 when a joystick is attached

int PollKeyboard();                // reads all keys once per pass; on failure the last state stays
int IsKeyHeld(int scanCode);       // 128 while down in the polled state, else 0
int WasKeyReleased(int scanCode);  // 1 once per release, to the first caller that saw the key down

int PollJoystick();                // 1/0; after a failed read both axes are 0
int GetJoystickX();                // -1, 0, 1
int GetJoystickY();                // -1 up, 0, 1 down
int IsJoystickButtonDown(int n);   // 128 while button n (from 1) was down at the last poll
