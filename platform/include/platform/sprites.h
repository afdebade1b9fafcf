#pragma once
// Numbered pictures. Loading under a number in use releases the old picture.
#include <cstddef>
#include <vector>
#include <string>

// Decodes a PNG, JPEG or BMP image from memory into sprite n (stored as RGB565).
// mode: 0 ordinary, 1 system memory, 4 texture for a quad. Returns nonzero when decoded; on any
// failure sprite n is left empty (not existing) and 0 is returned.
int LoadSpriteImage(int n, const void* image, std::size_t size, int mode);
int LoadSpriteImagePlain(int n, const void* image, std::size_t size);
// Decodes these pictures on a worker thread, so the loads of the same bytes that follow only install
// them; a load that comes first waits for its picture.
struct PictureBytes {
    const void* data;
    std::size_t size;
};
void DecodePicturesAhead(const std::vector<PictureBytes>& pictures);

int CreateBlankSprite(int n, int width, int height, int mode);  // a black sprite
void DestroySprite(int n);
int GetSpriteWidth(int n);   // 0 when it does not exist
int GetSpriteHeight(int n);

// The rectangle later blits draw and TestPixelCollision compares; cut to the picture; all -1 = whole.
void SetSpriteClip(int n, int x, int y, int width, int height);
void BlitSpriteOpaque(int n, int x, int y);
void BlitSpriteKeyed(int n, int x, int y);
void SetColourKey(int n, int r, int g, int b);

int TestPixelCollision(int a, int xa, int ya, int b, int xb, int yb);

void RegisterJpegDecoder();
void RegisterPngDecoder();
void RegisterPngEncoder();

constexpr int kPngEncoderTag = 0x474E50;
void CaptureScreenRegion(int n, int x, int y, int width, int height);
int WriteSpriteImageFile(int n, const std::string& name, int encoderTag);
