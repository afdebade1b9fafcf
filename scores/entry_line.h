#pragma once
// The name entry's one-line editor: appends and deletes at the end only, draws the line with a
// blinking cursor behind it (sprite 4500, loaded by the name entry) and hands the line back on Enter.
#include <string>

struct EntryLineState {
    std::string entryLine;     // kept across name entries; only Enter empties it
    int cursorBlinkFrame = 0;  // 0..39: the cursor shows while it is below 20
};
extern EntryLineState entryLineState;

constexpr int kEntryCursorSprite = 4500;

// Once per frame, with no 2D drawing and no quad scene open: reads one key text, applies it, draws
// the line at (x, y). The finished line in the frame Enter was taken, else empty text.
std::string EditEntryLine(int x, int y, int maxLength);
void DrawEntryLine(const std::string& text, int x, int y, int showCursor);
// Advances the blink counter and draws the cursor at (x, y) while it is below 20.
int BlinkCursor(int counter, int x, int y);
