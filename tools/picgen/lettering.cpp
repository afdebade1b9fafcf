// Lettering: the menu words, the two halves of the title logo and the high-score heading.
#include <string>

#include "pictures.h"

namespace pics {
using namespace art;

namespace {
const Col kRedTop = Hex(0xFF8A6A), kRedBottom = Hex(0xB80C1A);

Mask FitText(const std::string& t, float size, float maxWidth, float tracking = 0) {
    Mask m = RenderText(t, size, "", tracking);
    while (m.w > maxWidth && size > 8) {
        size -= 1;
        m = RenderText(t, size, "", tracking);
    }
    return m;
}
}  // namespace

Image MenuItemPicture(int i) {
    static const char* words[4] = {"Start Game", "HighScores", "About", "Exit Game"};
    Image img(256, 256);
    Mask m = FitText(words[i], 42, 226);
    DrawTextArt(img, m, 128, 128, kRedTop, kRedBottom, 2.2f, kInk, 3, 0.7f);
    return img;
}

Image TitleWordLeft() {
    Image img(256, 256);
    Mask m = FitText("FUSE", 92, 236, -2);
    // The U holds a bomb: draw the word, then the bomb sitting in the cup of the U.
    DrawTextArt(img, m, 128, 110, kRedTop, kRedBottom, 3.5f, kInk, 5, 0.8f);
    Mask f = RenderText("F", 92, "", -2);
    Mask fu = RenderText("FU", 92, "", -2);
    float uCentre = 128 - m.w / 2.f + (f.w + fu.w) / 2.f - 4;
    DrawBomb(img, uCentre + 3, 104, 17.5f, true);
    return img;
}

Image TitleWordRight() {
    Image img(256, 256);
    Mask m = FitText("LARK", 92, 236, -2);
    DrawTextArt(img, m, 128, 136, kRedTop, kRedBottom, 3.5f, kInk, 5, 0.8f);
    return img;
}

Image ScoreTableHeading() {
    Image img(512, 177);
    const float size = 118;
    Mask left = RenderText("Hisc", size), right = RenderText("re", size), o = RenderText("o", size);
    const float gap = 6;
    float total = left.w + o.w + right.w + 2 * gap;
    float x0 = 256 - total / 2;
    float cy = 92;
    DrawTextArt(img, left, x0 + left.w / 2.f, cy, kRedTop, kRedBottom, 3.5f, kInk, 5, 0.8f);
    DrawTextArt(img, right, x0 + left.w + o.w + 2 * gap + right.w / 2.f, cy, kRedTop, kRedBottom, 3.5f, kInk, 5, 0.8f);
    // The bomb takes the place of the o, sitting on the baseline like the letters around it.
    float r = o.w * 0.42f;
    float baseline = cy - left.h / 2.f + 1 + left.h * 0.78f;
    DrawBomb(img, x0 + left.w + gap + o.w / 2.f, baseline - r - 2, r, true);
    return img;
}

}  // namespace pics
