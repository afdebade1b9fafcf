// Temporary stand-ins so everything links while the quad renderer and 2D drawing are written.
#include "platform/draw2d.h"
#include "platform/quads.h"

// Gives 0 for every sprite, and the quad scene, blending, filtering, sizing, rotating and drawing
// calls have no effect.
int CreateQuadFromSprite(int, int) { return 0; }
void BeginQuadScene() {}
void EndQuadScene() {}
void SetQuadBlendFactors(int, int) {}
void SetQuadFiltering(int) {}
void ResizeQuad(int, float, float) {}
void RotateQuad(int, float, int) {}
void SetQuadCorners(int, float, float, float, float, float, float, float, float) {}
void DrawQuad(int, float, float, int) {}

// The screen target is kind 1 with number 0, and a sprite target is kind 2 with the sprite's
// number; BeginDrawingOn returns 1 for any target.
DrawTarget GetScreenDrawTarget() { return {1, 0}; }
DrawTarget GetSpriteDrawTarget(int n) { return {2, n}; }
int BeginDrawingOn(DrawTarget) { return 1; }
void EndDrawing() {}
void SetDrawingColour(int, int, int) {}
void SetDrawingFlags(int) {}
void SetTextBackgroundColour(int, int, int) {}
int CreateNumberedFont(int, const std::string&, int, int) { return 0; }
int GetFontHandle(int) { return 0; }
void SelectDrawingFont(int) {}
void MoveTextCursor(int, int) {}
void DrawTextAtCursor(const std::string&) {}
// Every text measures 0 wide, so DrawEntryLine puts its cursor at the line's starting x.
int MeasureTextWidth(const std::string&) { return 0; }
void FillBoxWithColour(int, int, int, int, int) {}
void FillBoxCurrentColour(int, int, int, int) {}
