#pragma once
// Small drawing kit for the picture generator: a float RGBA image, shapes as signed distance
// functions drawn with anti-aliased edges, pillow shading lit from the top left, outlines, noise,
// text from a TrueType font, and the file writers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

constexpr float kPi = 3.14159265358979f;

struct Col {
    float r = 0, g = 0, b = 0;
};
inline Col Hex(std::uint32_t v) { return {float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)}; }
inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Col operator-(Col a, Col b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Col operator*(Col a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Col operator*(Col a, Col b) { return {a.r * b.r / 255.f, a.g * b.g / 255.f, a.b * b.b / 255.f}; }
inline Col Mix(Col a, Col b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Lum(Col c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
Col Hsv(float h, float s, float v);  // h in turns, s and v 0..1, result 0..255

// The one near-black used for every outline: never pure black, which the game treats as transparent.
inline const Col kInk = {16, 16, 24};

// Shading ramp of a base colour: l = -1 deep shadow (cooler, darker), 0 base, 1 highlight (warmer, lighter).
Col Ramp(Col base, float l);

struct Image {
    int w = 0, h = 0;
    std::vector<float> px;  // premultiplied: r, g, b (0..255 times alpha), a (0..1)
    Image() = default;
    Image(int width, int height) : w(width), h(height), px(std::size_t(width) * height * 4, 0.f) {}
    float* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 4]; }
    // Puts colour c with coverage a over the pixel.
    void Over(int x, int y, Col c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        float* p = at(x, y);
        a = std::min(a, 1.f);
        p[0] = c.r * a + p[0] * (1 - a);
        p[1] = c.g * a + p[1] * (1 - a);
        p[2] = c.b * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    void Set(int x, int y, Col c, float a = 1) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float* p = at(x, y);
        p[0] = c.r * a;
        p[1] = c.g * a;
        p[2] = c.b * a;
        p[3] = a;
    }
    Col Get(int x, int y) const {  // un-premultiplied
        const float* p = at(x, y);
        if (p[3] <= 0) return {0, 0, 0};
        return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    }
    float Alpha(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : at(x, y)[3]; }
    void Fill(Col c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Set(x, y, c);
    }
};

// Draws src over dst with its top-left corner at (dx, dy), times opacity.
void Paste(Image& dst, const Image& src, int dx, int dy, float opacity = 1.f);
// Scaled copy (bilinear when shrinking by area average), for thumbnails and supersampling.
Image Downsample(const Image& src, int factor);
Image ScaleNearest(const Image& src, int factor);
Image MirrorX(const Image& src);
// Gaussian-ish blur (three box passes) of every channel.
Image Blur(const Image& src, float radius);
// A solid outline ring of colour c and width `radius` pixels under the picture's silhouette.
void Outline(Image& img, Col c, float radius);
// A soft drop shadow under the picture, offset by (dx, dy).
void DropShadow(Image& img, float dx, float dy, float blur, float opacity, Col c = {0, 0, 0});

// ---- Shapes (signed distance, negative inside, in pixels of the target) ----
using Sdf = std::function<float(float, float)>;
struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float Len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 Rot(V2 a, float deg) {
    float c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

Sdf Circle(V2 c, float r);
Sdf Ellipse(V2 c, float rx, float ry, float rotDeg = 0);
Sdf Capsule(V2 a, V2 b, float r);
Sdf TaperCapsule(V2 a, V2 b, float ra, float rb);
Sdf RoundBox(V2 c, V2 half, float radius);
Sdf Polygon(std::vector<V2> pts);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Grow(Sdf a, float by);
Sdf Star(V2 c, float rOuter, float rInner, int points, float rotDeg);

// How the inside of a shape is coloured. Pillow shading reads the shape's distance field.
struct Paint {
    Col base;
    float pillow = 1.f;    // 0 flat, 1 full pillow shading lit from the top left
    float depth = 4.f;     // pixels from the edge over which the surface rounds off
    float shine = 0.35f;   // strength of the specular spot
    std::function<Col(float, float)> pattern;  // optional: base colour by position (overrides base)
};
inline Paint Flat(Col c) {
    Paint p;
    p.base = c;
    p.pillow = 0;
    p.shine = 0;
    return p;
}
inline Paint Pillow(Col c, float depth = 4.f, float shine = 0.35f) {
    Paint p;
    p.base = c;
    p.depth = depth;
    p.shine = shine;
    return p;
}

// Draws the shape: first a stroke of `stroke` pixels in kInk (0 for none), then the fill.
void Draw(Image& img, const Sdf& s, const Paint& p, float stroke = 0.f, Col strokeCol = kInk);
// A polygon filled by a colour function, anti-aliased by 4 x 4 samples, evaluated only inside its bounds.
void FillPolygon(Image& img, const std::vector<V2>& pts, const std::function<Col(float, float)>& colour);
// Fill only, with an arbitrary opacity multiplier.
void FillShape(Image& img, const Sdf& s, Col c, float opacity = 1.f);

// ---- Noise ----
float Noise2(float x, float y, int seed);            // value noise 0..1
float Fbm(float x, float y, int octaves, int seed);  // fractal sum 0..1

// ---- Text ----
// Coverage mask of a text in the bold sans font (or another face), its left edge at 0 and baseline at `ascent`.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[std::size_t(y) * w + x]; }
};
Mask RenderText(const std::string& text, float pixelSize, const std::string& fontFile = "", float tracking = 0);
// Text art: gradient fill from top to bottom colour, an ink outline, a soft shadow, centred at (cx, cy).
void DrawTextArt(Image& img, const Mask& m, float cx, float cy, Col top, Col bottom, float outline, Col outlineCol,
                 float shadowOffset, float shine = 0.5f);
// Plain text in one colour with its top-left corner at (x, y).
void DrawTextPlain(Image& img, const Mask& m, int x, int y, Col c, float opacity = 1.f);

// ---- Output ----
// Flattens onto black (an RGB triple per pixel, 0..255).
std::vector<std::uint8_t> FlattenRgb(const Image& img);
bool WritePng(const std::string& path, const Image& img, bool withAlpha, bool interlaced, int compression = 6);
// Plain RGB bytes, row by row, colour type 2.
bool WritePngRgb(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb, int compression);
bool WriteJpeg(const std::string& path, const Image& img, int quality);
bool WriteBmp24(const std::string& path, const Image& img);
// Flattened pixels of an item after it has been written (for the contact sheet).
}  // namespace art
