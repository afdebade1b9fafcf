#pragma once
// Insides of the quad renderer, the 2D drawing and the fonts, shared between their files and with
// white-box tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Back to the start of a run: no quads, no fonts, no drawing open, the standard blending.
void ResetQuads();
void ResetDrawing();
void ResetFonts();
void ReadFontConfigurationAhead();  // on a thread of its own; the first font lookup waits for it
// The paths of the quad renderer and the keyed blits: pixel by pixel, and with AVX2 or AVX-512
// vectors. They draw the same pixels; tests compare them. The fastest the processor has is in use
// from the start.
enum class DrawPath { Scalar, Avx2, Avx512 };
// Chooses the wanted path, or the fastest below it that the processor has; returns the path in use.
DrawPath SetDrawPath(DrawPath wanted);
DrawPath CurrentDrawPath();
// On (as it starts): spans leave out the key texels at their ends and draw one-to-one rows as runs.
// Off, every span is sampled pixel by pixel; the pixels are the same, which tests check.
void SetQuadShortcuts(bool on);
// What the quads drawn so far keep beside their sprites: the bytes of their texture copies, and the
// bytes of the sprites those were made from.
struct QuadMemory {
    std::size_t textureBytes = 0, spriteBytes = 0;
};
QuadMemory MeasureQuadMemory();

// A text rendered in one font: its coverage (0..255) row by row, and the width the cursor advances.
struct TextMask {
    int width = 0, height = 0;   // of the coverage picture
    int advance = 0;             // the text's width in pixels
    int boxHeight = 0;           // the height of the background box of an opaque text
    std::vector<std::uint8_t> coverage;
};

// The rendered text for a font handle (0 for the default font of a drawing target), or nullptr when
// the font does not exist. The text is Windows Western European bytes. The result stays valid until
// the next call.
const TextMask* RenderText(int handle, const std::string& text);
// Width of the text in that font, 0 when the font does not exist.
int TextWidth(int handle, const std::string& text);

// Windows Western European (code page 1252) bytes to UTF-8.
std::string WesternToUtf8(const std::string& text);

}  // namespace plat
