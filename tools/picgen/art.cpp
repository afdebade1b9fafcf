/*
 * Draws procedural artwork into floating-point RGBA images and saves it as PNG, JPEG or BMP.
 * Shapes are signed-distance callables, negative inside, which the combinators nest and which
 * Draw, FillShape and Outline turn into anti-aliased coverage of 0.5 minus the distance.
 * Compositing works on colour already scaled by alpha. Text is rasterised by FreeType into a
 * coverage Mask, then DrawTextArt styles it in its own layer with gradient, outline and shadow
 * before pasting. The FreeType library and a per-path face cache are module state created on first
 * use and guarded by the mutex in RenderText.
 */
#include "art.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>
#include <png.h>

namespace art {

// Hue wraps into [0, 1) and picks a pure hue from three clamped triangle waves; saturation blends
// it toward white and value scales it to 0..255. Example h = 0: r = |0 - 3| - 1 = 2, clamped to 1;
// g = 2 - 2 = 0; b = 2 - 4, clamped to 0, so the result is red. h = 1/3 gives green the same way.
Col Hsv(float h, float s, float v) {
    h = h - std::floor(h);
    float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
    r = Clamp01(r);
    g = Clamp01(g);
    b = Clamp01(b);
    auto ch = [&](float c) { return 255.f * v * (1 - s + s * c); };
    return {ch(r), ch(g), ch(b)};
}

static Col ClampCol(Col c) {
    return {std::clamp(c.r, 0.f, 255.f), std::clamp(c.g, 0.f, 255.f), std::clamp(c.b, 0.f, 255.f)};
}

// Shading lookup used by Draw, with l clamped to [-1, 1]. Positive l blends up to 75% toward a
// brightened copy of base, negative l blends toward a darkened tinted copy (fully at -1), and 0
// returns base.
Col Ramp(Col base, float l) {
    l = std::clamp(l, -1.f, 1.f);
    if (l >= 0) {
        Col hi = ClampCol(base * 1.3f + Col{45, 40, 25});
        return ClampCol(Mix(base, hi, l * 0.75f));
    }
    Col lo = Mix(base * 0.42f, Col{28, 22, 60}, 0.25f);
    return ClampCol(Mix(base, lo, -l));
}

// Source-over with colour premultiplied by alpha: opacity scales both the source colour and its
// alpha, and target pixels outside dst are skipped, so src may hang off any edge.
void Paste(Image& dst, const Image& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst.h) continue;
        for (int x = 0; x < src.w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst.w) continue;
            const float* s = src.at(x, y);
            float* d = dst.at(tx, ty);
            float a = s[3] * opacity;
            if (a <= 0) continue;
            for (int k = 0; k < 3; ++k) d[k] = s[k] * opacity + d[k] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
    }
}

// Box filter, each output pixel the mean of an f x f block; the sizes divide down, so leftover
// edge pixels are dropped (a 101-wide image at f = 4 gives 25 columns from the first 100).
Image Downsample(const Image& src, int f) {
    Image out(src.w / f, src.h / f);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) {
                    const float* s = src.at(x * f + i, y * f + j);
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                }
            float* d = out.at(x, y);
            for (int k = 0; k < 4; ++k) d[k] = acc[k] / float(f * f);
        }
    return out;
}

Image ScaleNearest(const Image& src, int f) {
    Image out(src.w * f, src.h * f);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) std::memcpy(out.at(x, y), src.at(x / f, y / f), sizeof(float) * 4);
    return out;
}

Image MirrorX(const Image& src) {
    Image out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) std::memcpy(out.at(src.w - 1 - x, y), src.at(x, y), sizeof(float) * 4);
    return out;
}

// One direction of a running-sum box blur of width 2r + 1, per line and per channel. Positions
// outside the line add 0 while the divisor stays 2r + 1, so content fades toward transparent at
// the edges. After output i the sum gains i + r + 1 and loses i - r, moving the window to i + 1 -
// r .. i + 1 + r.
static void BoxPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, int r, bool horizontal) {
    int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < 4; ++k) {
            auto idx = [&](int i) {
                i = std::clamp(i, 0, n - 1);
                return horizontal ? (std::size_t(l) * w + i) * 4 + k : (std::size_t(i) * w + l) * 4 + k;
            };
            float acc = 0;
            for (int i = -r; i <= r; ++i) acc += (i < 0 || i >= n) ? 0.f : in[idx(i)];
            for (int i = 0; i < n; ++i) {
                out[idx(i)] = acc / float(2 * r + 1);
                int add = i + r + 1, sub = i - r;
                if (add < n) acc += in[idx(add)];
                if (sub >= 0) acc -= in[idx(sub)];
            }
        }
    }
}

Image Blur(const Image& src, float radius) {
    Image out = src;
    int r = std::max(1, int(std::round(radius / 1.7f)));
    std::vector<float> tmp(src.px.size());
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(out.px, tmp, out.w, out.h, r, true);
        BoxPass(tmp, out.px, out.w, out.h, r, false);
    }
    return out;
}

void Outline(Image& img, Col c, float radius) {
    int r = int(std::ceil(radius));
    std::vector<float> ring(std::size_t(img.w) * img.h, 0.f);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float best = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i) {
                    float a = img.Alpha(x + i, y + j);
                    // cov is at most 1, so a neighbour no stronger than the current best cannot
                    // raise it.
                    if (a <= best) continue;
                    float cov = Clamp01(radius + 0.5f - std::sqrt(float(i * i + j * j)));
                    best = std::max(best, a * cov);
                }
            ring[std::size_t(y) * img.w + x] = best;
        }
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float* p = img.at(x, y);
            float oa = ring[std::size_t(y) * img.w + x];
            float keep = 1 - p[3];
            p[0] += c.r * oa * keep;
            p[1] += c.g * oa * keep;
            p[2] += c.b * oa * keep;
            p[3] += oa * keep;
        }
}

// The shadow at (x, y) takes its alpha from (x - dx, y - dy), moving the silhouette by (dx, dy);
// it is blurred and then added under the image the same way Outline adds its ring.
void DropShadow(Image& img, float dx, float dy, float blur, float opacity, Col c) {
    Image sh(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            int sx = int(std::round(x - dx)), sy = int(std::round(y - dy));
            float a = img.Alpha(sx, sy) * opacity;
            sh.Set(x, y, c, a);
        }
    if (blur > 0) sh = Blur(sh, blur);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float* p = img.at(x, y);
            const float* s = sh.at(x, y);
            float keep = 1 - p[3];
            for (int k = 0; k < 4; ++k) p[k] += s[k] * keep;
        }
}

// ---- Shapes ----
Sdf Circle(V2 c, float r) {
    return [=](float x, float y) { return Len(V2{x, y} - c) - r; };
}
// The point is rotated into the ellipse's own axes and the distance estimated as k0 (k0 - 1) / k1,
// which is 0 on the boundary; at the centre k1 is 0, so the smaller radius is returned as the
// depth instead of dividing.
Sdf Ellipse(V2 c, float rx, float ry, float rotDeg) {
    float cs = std::cos(rotDeg * kPi / 180), sn = std::sin(rotDeg * kPi / 180);
    return [=](float x, float y) {
        float qx = (x - c.x), qy = (y - c.y);
        float px = qx * cs + qy * sn, py = -qx * sn + qy * cs;
        float k0 = std::sqrt(px * px / (rx * rx) + py * py / (ry * ry));
        float k1 = std::sqrt(px * px / (rx * rx * rx * rx) + py * py / (ry * ry * ry * ry));
        if (k1 < 1e-6f) return -std::min(rx, ry);
        return k0 * (k0 - 1) / k1;
    };
}
Sdf Capsule(V2 a, V2 b, float r) { return TaperCapsule(a, b, r, r); }
// h is the point's projection onto a..b clamped to 0..1 and the radius is interpolated along it;
// when a equals b the shape is a circle of radius ra.
Sdf TaperCapsule(V2 a, V2 b, float ra, float rb) {
    return [=](float x, float y) {
        V2 pa = V2{x, y} - a, ba = b - a;
        float dd = Dot(ba, ba);
        float h = dd > 0 ? Clamp01(Dot(pa, ba) / dd) : 0.f;
        return Len(pa - ba * h) - (ra + (rb - ra) * h);
    };
}
// half includes the corner radius: q measures how far the point lies past the box shrunk by
// radius, and subtracting radius rounds the corners back out.
Sdf RoundBox(V2 c, V2 half, float radius) {
    return [=](float x, float y) {
        float qx = std::fabs(x - c.x) - half.x + radius, qy = std::fabs(y - c.y) - half.y + radius;
        float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
    };
}
// The magnitude is the distance to the nearest edge segment; the sign flips at each edge that
// crosses the point's row on the side given by c3, an even-odd test, so it ends negative inside.
// The vertices are captured by value.
Sdf Polygon(std::vector<V2> v) {
    return [v](float x, float y) {
        V2 p{x, y};
        float d = Dot(p - v[0], p - v[0]);
        float s = 1;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            V2 e = v[j] - v[i], w = p - v[i];
            float ee = Dot(e, e);
            V2 b = w - e * (ee > 0 ? Clamp01(Dot(w, e) / ee) : 0.f);
            d = std::min(d, Dot(b, b));
            bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}
// min gives the union, max the intersection and max with the negated b cuts b out of a; the signs
// are right but values away from the boundary need not be true distances.
Sdf Union(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Positive by widens the shape by that many pixels; negative narrows it.
Sdf Grow(Sdf a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}
// 2n vertices alternate between radius ro and ri, 180 / n degrees apart, starting at rot - 90
// degrees; with y growing downward that puts the first outer point straight above c when rot is 0.
// n = 5 gives 10 vertices 36 degrees apart.
Sdf Star(V2 c, float ro, float ri, int n, float rot) {
    std::vector<V2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        float ang = (rot - 90 + 180.f * i / n) * kPi / 180;
        float r = (i % 2) ? ri : ro;
        pts.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
    }
    return Polygon(pts);
}

// Light direction for Draw's pillow shading, normalised there; negative x and y put it toward the
// upper left.
static const float kLx = -0.55f, kLy = -0.65f, kLz = 0.55f;

// Each pixel samples the shape at its centre, and coverage 0.5 - d is full at d <= -0.5 and empty
// at d >= 0.5. The stroke is the shape widened by stroke and is drawn first, so the fill covers
// its inner part and only a band outside the edge remains. The half vector between the light and
// the viewer (0, 0, 1) drives the highlight.
void Draw(Image& img, const Sdf& s, const Paint& p, float stroke, Col strokeCol) {
    float ln = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
    float lx = kLx / ln, ly = kLy / ln, lz = kLz / ln;
    float hx = lx, hy = ly, hz = lz + 1;
    float hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hn, hy /= hn, hz /= hn;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = s(fx, fy);
            if (stroke > 0) {
                float ca = Clamp01(0.5f - (d - stroke));
                if (ca > 0) img.Over(x, y, strokeCol, ca);
            }
            float cov = Clamp01(0.5f - d);
            if (cov <= 0) continue;
            Col base = p.pattern ? p.pattern(fx, fy) : p.base;
            Col c = base;
            if (p.pillow > 0) {
                float e = 0.5f;
                float gx = s(fx + e, fy) - s(fx - e, fy), gy = s(fx, fy + e) - s(fx, fy - e);
                float gl = std::sqrt(gx * gx + gy * gy);
                if (gl > 1e-6f) gx /= gl, gy /= gl;
                // t runs from 0 at the edge to 1 at depth p.depth inside; at t = 0 the normal is
                // the outward gradient lying flat, at t = 1 it faces the viewer, and between them
                // it follows a quarter circle.
                float t = Clamp01(-d / p.depth);
                float nz = std::sqrt(1 - (1 - t) * (1 - t));
                float nx = gx * (1 - t), ny = gy * (1 - t);
                float nn = std::sqrt(nx * nx + ny * ny + nz * nz);
                nx /= nn, ny /= nn, nz /= nn;
                float lam = nx * lx + ny * ly + nz * lz;
                // The diffuse term is recentred on 0.5 and scaled by pillow to choose a Ramp
                // shade; the highlight raises the half-vector term to the 28th power so it stays a
                // small spot, scaled by shine.
                float l = (lam - 0.5f) * 1.6f * p.pillow;
                c = Ramp(base, l);
                float sp = std::max(0.f, nx * hx + ny * hy + nz * hz);
                sp = std::pow(sp, 28.f) * p.shine;
                c = ClampCol(c + Col{255, 255, 245} * sp);
            }
            img.Over(x, y, c, cov);
        }
}

// Scans the vertex bounding box, clamped to the image, with 4 x 4 even-odd samples per pixel: 8
// samples inside give coverage 0.5. The colour callback runs once per covered pixel, at its
// centre.
void FillPolygon(Image& img, const std::vector<V2>& v, const std::function<Col(float, float)>& colour) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (V2 p : v) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    auto inside = [&](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
            if ((v[i].y > y) != (v[j].y > y) && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x) in = !in;
        return in;
    };
    for (int y = std::max(0, int(y0)); y <= std::min(img.h - 1, int(y1)); ++y)
        for (int x = std::max(0, int(x0)); x <= std::min(img.w - 1, int(x1)); ++x) {
            int hits = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) hits += inside(x + (i + 0.5f) / 4, y + (j + 0.5f) / 4);
            if (hits) img.Over(x, y, colour(x + 0.5f, y + 0.5f), hits / 16.f);
        }
}

// Same coverage rule as Draw, without stroke or shading, scaled by opacity.
void FillShape(Image& img, const Sdf& s, Col c, float opacity) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float cov = Clamp01(0.5f - s(x + 0.5f, y + 0.5f));
            if (cov > 0) img.Over(x, y, c, cov * opacity);
        }
}

// ---- Noise ----
static float Hash(int x, int y, int seed) {
    // Mixes lattice point and seed with wrapping 32-bit arithmetic; the low 24 bits divided by
    // 0xFFFFFF give a value in [0, 1].
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}
// Value noise: the four surrounding lattice values are blended with smoothstep weights 3f^2 -
// 2f^3, so the result equals Hash at integer points, stays in [0, 1] and has zero slope across
// lattice lines.
float Noise2(float x, float y, int seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}
// Each octave has its own seed, half the amplitude and 2.03 times the frequency of the last;
// dividing by the total amplitude keeps the result in [0, 1]. Three octaves weigh 0.5, 0.25 and
// 0.125 over a total of 0.875.
float Fbm(float x, float y, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise2(x, y, seed + i * 31) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// ---- Text ----
namespace {
// Created on the first FaceFor call; it and the cached faces are kept for the life of the process.
FT_Library ftLib = nullptr;
std::map<std::string, FT_Face> faces;
// An empty name selects a default font path. A face that fails to open throws std::runtime_error
// and is not cached, so a later call tries again.
FT_Face FaceFor(const std::string& file) {
    std::string path = file.empty() ? "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf" : file;
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    if (!ftLib && FT_Init_FreeType(&ftLib)) throw std::runtime_error("FreeType did not start");
    FT_Face face;
    if (FT_New_Face(ftLib, path.c_str(), 0, &face)) throw std::runtime_error("font not found: " + path);
    faces[path] = face;
    return face;
}
}  // namespace

// Takes each byte of text as a character code, adding kerning and tracking, and copies each glyph
// bitmap because the next FT_Load_Glyph overwrites the glyph slot. The copies are then stamped
// into a mask with a 1-pixel margin all round. The size is set in 26.6 fixed point at 72 dpi, so
// pixelSize is in pixels. A glyph that fails to load is skipped without moving the pen.
Mask RenderText(const std::string& text, float pixelSize, const std::string& fontFile, float tracking) {
    static std::mutex lock;  // FreeType faces are not shared between threads
    std::lock_guard<std::mutex> guard(lock);
    FT_Face face = FaceFor(fontFile);
    FT_Set_Char_Size(face, 0, FT_F26Dot6(pixelSize * 64), 72, 72);
    // Metrics are in 26.6 units, so dividing by 64 gives pixels; the baseline sits at mask row asc
    // + 1.
    int asc = int(std::ceil(face->size->metrics.ascender / 64.0));
    int desc = int(std::ceil(-face->size->metrics.descender / 64.0));
    // First pass: width.
    float pen = 0;
    FT_UInt prev = 0;
    struct Placed {
        std::vector<unsigned char> bits;
        int w, h, pitch, left, top;
        float x;
    };
    std::vector<Placed> glyphs;
    float right = 0;
    for (unsigned char ch : text) {
        FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (prev && gi && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
            pen += k.x / 64.f;
        }
        if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        FT_GlyphSlot g = face->glyph;
        Placed pl;
        pl.w = int(g->bitmap.width);
        pl.h = int(g->bitmap.rows);
        pl.pitch = g->bitmap.pitch;
        pl.left = g->bitmap_left;
        pl.top = g->bitmap_top;
        pl.x = pen;
        pl.bits.assign(g->bitmap.buffer, g->bitmap.buffer + std::size_t(std::abs(pl.pitch)) * pl.h);
        right = std::max(right, pen + pl.left + pl.w);
        glyphs.push_back(std::move(pl));
        pen += g->advance.x / 64.f + tracking;
        prev = gi;
    }
    Mask m;
    // Width takes whichever reaches further, the last ink or the pen, plus the two margin pixels.
    m.w = int(std::ceil(std::max(right, pen))) + 2;
    m.h = asc + desc + 2;
    m.a.assign(std::size_t(m.w) * m.h, 0.f);
    for (const Placed& pl : glyphs) {
        // bitmap_top is the glyph's height above the baseline, so its top row lands asc - top rows
        // below the margin.
        int ox = int(std::round(pl.x)) + pl.left + 1, oy = asc - pl.top + 1;
        for (int y = 0; y < pl.h; ++y)
            for (int x = 0; x < pl.w; ++x) {
                int tx = ox + x, ty = oy + y;
                if (tx < 0 || ty < 0 || tx >= m.w || ty >= m.h) continue;
                float v = pl.bits[std::size_t(y) * std::abs(pl.pitch) + x] / 255.f;
                float& d = m.a[std::size_t(ty) * m.w + tx];
                // Overlapping glyphs add their coverage, capped at 1.
                d = std::min(1.f, d + v);
            }
    }
    return m;
}

void DrawTextPlain(Image& img, const Mask& m, int x0, int y0, Col c, float opacity) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) img.Over(x0 + x, y0 + y, c, m.at(x, y) * opacity);
}

// Builds the styled text in a padded layer with room for outline and shadow, then pastes it
// centred on (cx, cy). The colour gradient spans only the rows holding ink above 0.5 coverage, not
// the whole mask height, so it fits the letters.
void DrawTextArt(Image& img, const Mask& m, float cx, float cy, Col top, Col bottom, float outline, Col outlineCol,
                 float shadowOffset, float shine) {
    int pad = int(std::ceil(outline + shadowOffset * 2 + 6));
    Image layer(m.w + 2 * pad, m.h + 2 * pad);
    int inkTop = m.h, inkBottom = 0;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.at(x, y) > 0.5f) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    // With no ink, inkTop stays m.h and inkBottom 0, so span becomes 1 and t clamps. Example: ink
    // rows 10..40 give span 30, and row 25 gets t = 0.5.
    float span = std::max(1, inkBottom - inkTop);
    for (int y = 0; y < m.h; ++y) {
        float t = Clamp01((y - inkTop) / span);
        Col c = Mix(top, bottom, t);
        // A glossy band across the upper third.
        float gloss = shine * Smooth(0.05f, 0.2f, t) * (1 - Smooth(0.35f, 0.5f, t));
        c = Mix(c, Col{255, 255, 255}, gloss * 0.55f);
        for (int x = 0; x < m.w; ++x) {
            float a = m.at(x, y);
            if (a <= 0) continue;
            // Darken the lower-right inner edge a touch, lighten the upper-left: bevelled letters.
            float edge = m.at(x - 1, y - 1) - m.at(x + 1, y + 1);
            // Lightening is capped at a 0.5 mix toward white and darkening at a 0.6 mix toward 55%
            // of the colour.
            Col e = edge < 0 ? Mix(c, Col{255, 255, 255}, std::min(0.5f, -edge * 0.4f)) : Mix(c, c * 0.55f, std::min(0.6f, edge * 0.6f));
            layer.Set(x + pad, y + pad, e, a);
        }
    }
    // The outline is added before the shadow, so the shadow is cast by the outlined letters.
    if (outline > 0) Outline(layer, outlineCol, outline);
    if (shadowOffset > 0) DropShadow(layer, shadowOffset, shadowOffset, shadowOffset * 1.2f, 0.75f, Col{4, 2, 8});
    Paste(img, layer, int(std::round(cx - layer.w / 2.f)), int(std::round(cy - layer.h / 2.f)));
}

// ---- Output ----
std::vector<std::uint8_t> FlattenRgb(const Image& img) {
    // Channels are rounded and clamped to 0..255 as stored, without dividing by alpha, and alpha
    // is dropped; rows run top to bottom at 3 bytes per pixel.
    std::vector<std::uint8_t> out(std::size_t(img.w) * img.h * 3);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const float* p = img.at(x, y);
            for (int k = 0; k < 3; ++k)
                out[(std::size_t(y) * img.w + x) * 3 + k] = std::uint8_t(std::clamp(std::lround(p[k]), 0L, 255L));
        }
    return out;
}

namespace {
// libpng reports errors by longjmp to the setjmp point, which frees the write structs, closes the
// file and returns false. Row pointers index the contiguous buffer, w times channels bytes apart.
bool WritePngBytes(const std::string& path, int w, int h, const std::uint8_t* data, bool withAlpha, bool interlaced,
                   int compression) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, compression);
    png_set_IHDR(png, info, w, h, 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    int ch = withAlpha ? 4 : 3;
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = const_cast<std::uint8_t*>(data) + std::size_t(y) * w * ch;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
}  // namespace

bool WritePngRgb(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgb, int compression) {
    return WritePngBytes(path, w, h, rgb.data(), false, false, compression);
}

// With alpha requested, the RGB bytes are widened to RGBA with every alpha 255, so the file has an
// alpha channel but no transparency.
bool WritePng(const std::string& path, const Image& img, bool withAlpha, bool interlaced, int compression) {
    std::vector<std::uint8_t> rgb = FlattenRgb(img);
    if (!withAlpha) return WritePngBytes(path, img.w, img.h, rgb.data(), false, interlaced, compression);
    std::vector<std::uint8_t> data(std::size_t(img.w) * img.h * 4);
    for (std::size_t i = 0; i < std::size_t(img.w) * img.h; ++i) {
        for (int k = 0; k < 3; ++k) data[i * 4 + k] = rgb[i * 3 + k];
        data[i * 4 + 3] = 255;  // the game ignores alpha; every pixel is opaque
    }
    return WritePngBytes(path, img.w, img.h, data.data(), true, interlaced, compression);
}

// Rows are fed to libjpeg one scanline at a time from the flattened RGB buffer, with
// baseline-compatible quantisation forced on.
bool WriteJpeg(const std::string& path, const Image& img, int quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = img.w;
    cinfo.image_height = img.h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> rgb = FlattenRgb(img);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + std::size_t(cinfo.next_scanline) * img.w * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// Uncompressed 24-bit BMP: a 54-byte header (14-byte file header plus 40-byte info header), then
// rows in blue-green-red order, bottom row first, each padded to a multiple of 4 bytes; width 5
// gives 15 bytes, rounded to 16.
bool WriteBmp24(const std::string& path, const Image& img) {
    int stride = (img.w * 3 + 3) & ~3;
    std::uint32_t dataSize = std::uint32_t(stride) * img.h;
    std::vector<std::uint8_t> out(54 + dataSize, 0);
    auto put16 = [&](int at, std::uint32_t v) { out[at] = v & 255, out[at + 1] = (v >> 8) & 255; };
    auto put32 = [&](int at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out[at + k] = (v >> (8 * k)) & 255;
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, img.w);
    put32(22, img.h);  // positive: rows stored bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);  // BI_RGB, uncompressed
    put32(34, dataSize);
    put32(38, 2835);
    put32(42, 2835);
    std::vector<std::uint8_t> rgb = FlattenRgb(img);
    for (int y = 0; y < img.h; ++y) {
        std::uint8_t* row = out.data() + 54 + std::size_t(img.h - 1 - y) * stride;
        for (int x = 0; x < img.w; ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * img.w + x) * 3];
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The result is true only if both the write and the close succeed.
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace art
