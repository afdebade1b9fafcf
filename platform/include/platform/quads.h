#pragma once
// Textured quads: a sprite drawn scaled, rotated and blended into the back buffer.

int CreateQuadFromSprite(int quad, int sprite);  // nonzero when made
void BeginQuadScene();   // every scene starts with blend 5/6 and black texels transparent
void EndQuadScene();
// Blend numbers: 3 SRCCOLOR, 5 SRCALPHA, 6 INVSRCALPHA, 7 DESTALPHA, 8 INVDESTALPHA, 9 DESTCOLOR.
void SetQuadBlendFactors(int source, int destination);
void SetQuadFiltering(int mode);  // 1 bilinear for magnified quads, 0 point sampling; it stays set
// Quads draw only inside this rectangle until the scene ends or the next call; all -1 = the whole
// screen. For a region that is painted over at once, so its pixels are not worth drawing.
void SetQuadClipRectangle(int x, int y, int width, int height);
void ResizeQuad(int n, float width, float height);
void RotateQuad(int n, float degrees, int mode);  // clockwise; mode 0 sets, other modes add
void SetQuadCorners(int n, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
void DrawQuad(int n, float x, float y, int alpha);
