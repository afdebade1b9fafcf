#pragma once
// Texts and boxes on the back buffer or on a sprite.
#include <string>

struct DrawTarget {
    int kind = 0;    // 0 none, 1 the screen, 2 a sprite
    int sprite = 0;
};

DrawTarget GetScreenDrawTarget();
DrawTarget GetSpriteDrawTarget(int n);
int BeginDrawingOn(DrawTarget target);  // colour black, flags 0, the target's default font
void EndDrawing();

void SetDrawingColour(int r, int g, int b);
void SetDrawingFlags(int flags);  // 1: texts on a transparent background
void SetTextBackgroundColour(int r, int g, int b);

int CreateNumberedFont(int n, const std::string& face, int points, int flags);  // flag 0x100 bold
int GetFontHandle(int n);
void SelectDrawingFont(int handle);

void MoveTextCursor(int x, int y);
// Texts are bytes of the Windows Western European code page.
void DrawTextAtCursor(const std::string& text);
int MeasureTextWidth(const std::string& text);

void FillBoxWithColour(int x, int y, int width, int height, int colour);
void FillBoxCurrentColour(int x, int y, int width, int height);
inline int PackRgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
