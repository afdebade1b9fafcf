/*
 * Runs the one-line name editor once per frame. EditEntryLine takes one key text from ReadKeyText,
 * edits entryLineState.entryLine at its end and passes the line to DrawEntryLine. DrawEntryLine
 * draws the text on the screen target, then draws the blinking cursor sprite at the measured end
 * after EndDrawing.
 */
#include "scores/entry_line.h"

#include "platform/draw2d.h"
#include "platform/sprites.h"
#include "scores/key_reader.h"

EntryLineState entryLineState;

std::string EditEntryLine(int x, int y, int maxLength) {
    std::string result;
    std::string key = ReadKeyText();
    std::string& line = entryLineState.entryLine;
    if (!key.empty()) {
        // On Enter the line is handed back and emptied, and key is cleared so the append below
        // adds nothing.
        if (key == kEnterText) {
            result = line;
            line.clear();
            key.clear();
        }
        if (key == kBackText) {
            if (!line.empty()) line.pop_back();
        } else if (static_cast<int>(line.size()) < maxLength) {
            line += key;
        }
    }
    DrawEntryLine(line, x, y, 1);
    return result;
}

void DrawEntryLine(const std::string& text, int x, int y, int showCursor) {
    BeginDrawingOn(GetScreenDrawTarget());
    SetDrawingFlags(1);
    SelectDrawingFont(GetFontHandle(1));
    SetDrawingColour(255, 255, 220);
    MoveTextCursor(x, y);
    DrawTextAtCursor(text);
    const int cursorX = x + MeasureTextWidth(text);
    EndDrawing();
    if (showCursor > 0) entryLineState.cursorBlinkFrame = BlinkCursor(entryLineState.cursorBlinkFrame, cursorX, y + 2);
}

int BlinkCursor(int counter, int x, int y) {
    counter += 1;
    if (counter == 40) counter = 0;
    if (counter < 20) BlitSpriteKeyed(kEntryCursorSprite, x, y);
    return counter;
}
