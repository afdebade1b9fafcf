#include "game/star_field.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "assets/catalogue.h"
#include "game/state.h"
#include "platform/quads.h"
#include "platform/system.h"

namespace {

// A star gone past either end comes back at the other end at a new place.
void PlaceStarAgain(int i, int z) {
    g.starZ[i] = z;
    g.starX[i] = RandomUpTo(512) - 256;
    g.starY[i] = RandomUpTo(512) - 256;
}

}  // namespace

int UpdateStarField() {
    const int last = std::min(g.lastStarIndex, static_cast<int>(std::size(g.starZ)) - 1);
    for (int i = 0; i <= last; ++i) {
        // Added as floats, stored rounded to the nearest integer, halves to even.
        g.starZ[i] = static_cast<int>(std::nearbyint(static_cast<float>(g.starZ[i]) + g.stepPerFrame));
        if (g.starZ[i] > 255) PlaceStarAgain(i, -255);
        if (g.starZ[i] < -255) PlaceStarAgain(i, 255);
        g.starDepth[i] = g.starZ[i] + g.starDepthOffset;
        // The depth is 1..511 here, so the projection never divides by zero.
        g.starScreenX[i] = g.starX[i] * g.starSpread / g.starDepth[i] + 400;
        g.starScreenY[i] = g.starY[i] * g.starSpread / g.starDepth[i] + 400;

        // Near stars are bright and large, far ones faint and small.
        int brightness = 256 - (g.starZ[i] + 256) / 2;
        if (brightness > 255) brightness = 255;
        const int size = brightness / 4;
        const int half = size / 2;

        BeginQuadScene();
        const int cornerX = g.starScreenX[i] - half;
        const int cornerY = g.starScreenY[i] - half;
        if (cornerY < 230 && cornerX > 110 && cornerX < 650 && g.starBlendFlag == 0) {
            SetQuadBlendFactors(8, 3);  // INVDESTALPHA, SRCCOLOR: the region over the title's window
        } else {
            SetQuadBlendFactors(5, 7);  // SRCALPHA, DESTALPHA: the field's normal pair
        }
        ResizeQuad(pic::kStar, static_cast<float>(size), static_cast<float>(size));
        RotateQuad(pic::kStar, static_cast<float>(g.starAngle[i]), 0);
        g.starAngle[i] += 2;
        if (g.starAngle[i] > 360) g.starAngle[i] -= 360;
        DrawQuad(pic::kStar, static_cast<float>(cornerX), static_cast<float>(cornerY), brightness);
        EndQuadScene();
    }
    return 0;
}
